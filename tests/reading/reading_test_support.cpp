#include "reading_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/page_layout.h"
#include "platform/read_only_file.h"
#include "engine_environment.h"

namespace reading_test {

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

unsigned char& CancelByte() {
  static unsigned char byte = 0;
  return byte;
}

std::filesystem::path CorpusDir() { return KESTRUNE_CORPUS_DIR; }

LogCapture::LogCapture(const std::filesystem::path& file) : file_(file) {
  Log().SetLogFile(portable_test::PathText(file).c_str());
  // Measured after the switch, so text already in the file is skipped: with 120 bytes there,
  // Text() starts at offset 120.
  start_ = ReadWhole(file_).size();
}

std::string LogCapture::Text() const { return ReadWhole(file_).substr(start_); }

OdsVersion OdsOf(const std::filesystem::path& file) {
  // Zeroed so that a file that cannot be opened yields a version decoded from zeros, not from
  // stack garbage.
  uint8_t header[layout::kHeaderReadSize] = {};
  platform::ReadOnlyFile reader;
  if (reader.Open(portable_test::PathText(file))) reader.ReadAt(0, header, sizeof header);
  return ReadOdsVersion(ByteView(header, sizeof header));
}

std::unique_ptr<CDatabase> OpenDatabase(const std::filesystem::path& file, bool* opened, bool lowLevel) {
  auto database = std::make_unique<CDatabase>(ReadContext{OdsOf(file), CancelFlag(&CancelByte()), Log()});
  const bool open = database->Open(portable_test::PathText(file), lowLevel);
  if (opened != nullptr) *opened = open;
  // Returned even when opening failed, so callers must check opened, not the pointer.
  return database;
}

}  // namespace reading_test
