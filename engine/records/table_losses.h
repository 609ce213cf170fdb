// What reading a table lost to damage, counted where each loss is decided:
// the rating of the table's result row and the run's end state come from it.
// Versions of transactions that never committed are no loss: they are no
// rows, and the table's reading passes them over rightly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct TableLosses {
  uint64_t pages = 0;          // data pages the table's page list names
  uint64_t lostPages = 0;      // of those, pages that read as no data page
  std::vector<uint32_t> lostPageNumbers;  // their page numbers
  uint64_t lostPointerPages = 0;  // pointer pages that could not be read, with whatever they listed
  uint64_t rows = 0;           // rows read
  uint64_t unreadRecords = 0;  // records of its pages that could not be read
  // Why, where the reading knows: the parts of unreadRecords.
  uint64_t formatLost = 0;     // of a format the catalogue no longer holds
  uint64_t misshapen = 0;      // decoded to another length than their format's: a fragment lost, or damaged bytes
  uint64_t sharedBytes = 0;    // slots whose bytes another slot or record names
  uint64_t slotsPastPage = 0;  // slots that point past their page's end
  uint64_t blobs = 0;          // blobs read, arrays among them
  uint64_t lostBlobs = 0;      // blobs that could not be read, left NULL, arrays among them
  uint64_t arrays = 0;         // of blobs, the arrays
  uint64_t lostArrays = 0;     // of lostBlobs, the arrays
  bool guessedLayout = false;  // records read by a layout guessed for a lost format

  bool AnyLost() const { return lostPages + lostPointerPages + unreadRecords + lostBlobs != 0; }
  // The largest share lost of pages, records and blobs: a table that lost
  // half its pages lost about half its rows, whatever its blobs did.
  double ShareLost() const {
    const auto share = [](uint64_t lost, uint64_t whole) {
      return whole != 0 ? static_cast<double>(lost) / static_cast<double>(whole) : 0.0;
    };
    return std::max({share(lostPages + lostPointerPages, pages + lostPointerPages), share(unreadRecords, rows + unreadRecords),
                     share(lostBlobs, blobs + lostBlobs)});
  }
};
