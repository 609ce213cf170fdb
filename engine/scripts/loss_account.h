// What a run lost or guessed, by kind, gathered where each loss is decided:
// a run that lost and guessed nothing came back whole, any other is a
// partial recovery, whatever its passes managed to write.
#pragma once

#include <cstdint>
#include <string>

struct LossAccount {
  uint64_t lostPages = 0;    // data and pointer pages of tables that read as none
  uint64_t lostRecords = 0;  // records on the pages read that could not be read
  uint64_t lostBlobs = 0;    // blobs left NULL because they could not be read
  uint64_t lostObjects = 0;  // tables, views, procedures, ... not written; chain files not read
  uint64_t guesses = 0;      // names, types, layouts, versions and transaction states guessed
  uint64_t suspectValues = 0;  // values no column could hold: written as NULL, or kept and marked
  // Pages an nbackup delta should have given, read from the main file where
  // they may be as they were before the lock.
  uint64_t stalePages = 0;

  bool Any() const {
    return lostPages + lostRecords + lostBlobs + lostObjects + guesses + suspectValues + stalePages != 0;
  }
  void Add(const LossAccount& other) {
    lostPages += other.lostPages;
    lostRecords += other.lostRecords;
    lostBlobs += other.lostBlobs;
    lostObjects += other.lostObjects;
    guesses += other.guesses;
    suspectValues += other.suspectValues;
    stalePages += other.stalePages;
  }
  // One line for the log and the host: what of each kind.
  std::string Text() const {
    return std::to_string(lostPages) + " data pages, " + std::to_string(lostRecords) + " records, " +
           std::to_string(lostBlobs) + " blobs and " + std::to_string(lostObjects) + " objects lost; " +
           std::to_string(guesses) + " names, types, layouts or states guessed; " + std::to_string(suspectValues) +
           " suspect values; " + std::to_string(stalePages) + " pages possibly stale";
  }
};
