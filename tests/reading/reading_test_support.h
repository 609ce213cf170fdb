// What the reading tests share: the engine's process objects, a scratch
// folder, a captured log and a database opened the way a run opens it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/database.h"
#include "scratch_folder.h"

namespace reading_test {

// A fresh folder, removed with its contents at the end of the test.
using portable_test::ScratchFolder;

// Sends the engine's log to a file of its own for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(const std::filesystem::path& file);
  // Everything logged since the capture began.
  std::string Text() const;
  bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }

 private:
  std::filesystem::path file_;
  size_t start_ = 0;
};

// The version the file's header records.
OdsVersion OdsOf(const std::filesystem::path& file);

// The database opened the way a run opens it, with the version of its
// header and the tests' cancel byte; opened receives whether the file could
// be read as a database at all.
std::unique_ptr<CDatabase> OpenDatabase(const std::filesystem::path& file, bool* opened = nullptr,
                                        bool lowLevel = false);

// The cancel byte the tests own; clear unless a test sets it.
unsigned char& CancelByte();

std::filesystem::path CorpusDir();

}  // namespace reading_test
