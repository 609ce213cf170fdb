#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

#include "firebird_root.h"

namespace kestrune::test {

struct CompareOptions {
  // How many differing rows to describe; the counts cover all of them.
  std::size_t maxReportedRows = 10;
  // Columns ("TABLE.COLUMN") left out of both databases, for a test that
  // knows them lost or typed by a guess.
  std::set<std::string> columnsLeftOut;
};

struct CompareResult {
  bool equal = false;
  // Readable list of the first differences, empty when equal.
  std::string differences;
  // What was left out of the comparison: computed columns, and arrays of
  // more than 256 elements.
  std::string notes;
  std::size_t tablesCompared = 0;
  std::size_t rowsCompared = 0;
};

// Compares two databases through isql under the root: the user tables, each
// table's columns (name, type, sub type, length, scale, dimensions), and its
// rows as multisets of values. Texts and blobs are compared byte for byte
// (fetched as hexadecimal octets), floating-point values exactly, arrays
// element by element, the rest in isql's full-precision form.
CompareResult CompareDatabases(const std::filesystem::path& originalDb,
                               const std::filesystem::path& rebuiltDb, const FirebirdRoot& root,
                               const CompareOptions& options = {});

// The same for two databases that need different servers, e.g. a Firebird 3
// original and its rebuild in Firebird 4: each is read under its own root.
CompareResult CompareDatabases(const std::filesystem::path& originalDb, const FirebirdRoot& originalRoot,
                               const std::filesystem::path& rebuiltDb, const FirebirdRoot& rebuiltRoot,
                               const CompareOptions& options = {});

}  // namespace kestrune::test
