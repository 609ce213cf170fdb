#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "firebird_root.h"

namespace kestrune::test {

// What Firebird's gstat counts on one table's data pages.
struct TableCensus {
  std::string error;  // empty when gstat reported the table
  std::uint64_t records = 0;        // primary records, deletion stubs included
  std::uint64_t versions = 0;       // back versions
  std::uint64_t longestChain = 0;   // most back versions of one record
  std::uint64_t fragments = 0;      // tails of records longer than a page
};

// gstat attaches to the file it reads, and an attachment changes the file,
// so it only ever reads a throwaway copy.
TableCensus CensusOfCopy(const FirebirdRoot& root, const std::filesystem::path& file,
                         const std::string& table);

// What a case must have left on the pages. Texts in the file's bytes alone
// prove little: Firebird leaves the bytes of removed records behind, so the
// counts must agree too.
struct DiskExpectation {
  std::string table{};
  std::uint64_t records = 0;
  std::uint64_t minVersions = 0;
  std::uint64_t maxVersions = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t minLongestChain = 0;
  std::uint64_t minFragments = 0;
  std::vector<std::string> texts{};
};

// Each way the file falls short of the expectation, one per line; empty
// when it meets it.
std::string UnmetOnDisk(const FirebirdRoot& root, const std::filesystem::path& file,
                        const DiskExpectation& expected);

}  // namespace kestrune::test
