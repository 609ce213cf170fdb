// A whole run of the program on a file, and the rebuild of what it wrote
// with the real server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "firebird_root.h"
#include "temp_dir.h"

namespace lowlevel_test {

struct Recovered {
  std::filesystem::path folder;    // the recovered folder; empty when none came out
  std::filesystem::path database;  // the rebuilt database; empty when none was made
  int exitCode = -1;
  std::string out;  // what the program printed
  std::string rebuildErrors;  // what the scripts wrote to standard error
};

// Runs kestrune on file into output (with --low-level when asked), then the
// recovered folder's scripts with the root's isql.
Recovered RecoverAndRebuild(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& file,
                            const std::filesystem::path& output, bool lowLevel);

// A suite whose tests share one Firebird root, one scratch folder and one
// database that Make writes into it, made once for the suite.
template <std::filesystem::path (*Make)(const kestrune::test::FirebirdRoot&, const std::filesystem::path&)>
class MadeDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<kestrune::test::FirebirdRoot>();
    folder_ = std::make_unique<kestrune::test::TempDir>("kestrune-lowlevel");
    original_ = std::make_unique<std::filesystem::path>(Make(*root_, folder_->path()));
  }
  static void TearDownTestSuite() {
    original_.reset();
    folder_.reset();
    root_.reset();
  }
  static inline std::unique_ptr<kestrune::test::FirebirdRoot> root_;
  static inline std::unique_ptr<kestrune::test::TempDir> folder_;
  static inline std::unique_ptr<std::filesystem::path> original_;
};

// The rating the program printed for the result row named item; empty when
// there is no such row. Cells are set apart by two spaces at least.
std::string RatingOf(const std::string& out, const std::string& item);

}  // namespace lowlevel_test
