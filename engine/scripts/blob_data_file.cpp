/*
 * Writes each blob as one length-prefixed record into the table's current data file and appends
 * the SQL call that reads it back to the caller's text. Append drives the rest: it opens files
 * through OpenNext, advances the offset and moves to the next file number once the limit is
 * reached.
 */
#include "scripts/blob_data_file.h"

#include <limits>

#include "platform/platform.h"
#include "platform/private_files.h"
#include "recovered_folder/folder_names.h"
#include "scripts/output_failure.h"
#include "scripts/sql_text.h"

namespace {

// A file holds blobs until it reaches this size; the next blob starts a new one.
constexpr uint32_t kFileLimit = 268435456;

}  // namespace

BlobDataFiles::BlobDataFiles(std::string folder, std::string scriptName, std::string loaderName)
    : folder_(std::move(folder)), scriptName_(std::move(scriptName)), loaderName_(std::move(loaderName)) {}

BlobDataFiles::~BlobDataFiles() { Abandon(); }

void BlobDataFiles::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  // Cleared before fclose: if that fails and this throws, the destructor must not close the same
  // file again.
  file_ = nullptr;
  platform::ClearLastSystemError();
  if (std::fclose(file) != 0) ThrowCannotWrite(path_, platform::LastSystemError());
}

void BlobDataFiles::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void AppendLoadOrFail(std::string& out, const std::string& load, const std::string& missing) {
  // COALESCE reaches its second argument only on NULL; casting that text to INTEGER then raises a
  // conversion error that quotes it.
  out += "COALESCE(" + load + ", CAST(CAST(" + missing + " AS INTEGER) AS BLOB))";
}

void BlobDataFiles::OpenNext() {
  Close();
  const std::string name =
      recovered_folder::kBlobDataPrefix + std::to_string(number_) + recovered_folder::kBlobDataSuffix;
  path_ = folder_ + platform::kPathSeparator + name;
  const platform::OpenedFile opened = platform::CreateNewFile(path_, "wb");
  if (opened.file == nullptr) ThrowCannotWrite(path_, opened.error);
  file_ = opened.file;
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  pathLiteral_.clear();
  AppendStringLiteral(pathLiteral_, PathStem() + std::to_string(number_) + recovered_folder::kBlobDataSuffix);
}

std::string BlobDataFiles::PathStem() const { return scriptName_ + recovered_folder::kBlobDataPrefix; }

std::string BlobDataFiles::LongestPath() const {
  return PathStem() + std::to_string(std::numeric_limits<uint32_t>::max()) + recovered_folder::kBlobDataSuffix;
}

BlobDataFiles::Place BlobDataFiles::Append(const uint8_t* bytes, uint32_t length, std::string& out) {
  // A record takes at least 4 bytes, so offset 0 means nothing has been written under this number
  // yet.
  if (offset_ == 0 || file_ == nullptr) OpenNext();
  const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
  if (std::fwrite(header, 1, 4, file_) != 4 || (length > 0 && std::fwrite(bytes, 1, length, file_) != length)) {
    // Saved first, since the fclose in Abandon may change it.
    const int error = platform::LastSystemError();
    Abandon();
    ThrowCannotWrite(path_, error);
  }
  const Place place{number_, offset_};
  std::string call = loaderName_ + "(" + pathLiteral_ + ", '" + std::to_string(offset_) + "')";
  AppendLoadOrFail(out, call, "'No blob at " + std::to_string(offset_) + " of its data file'");
  // Summed in 64 bits, as the total can pass 32. A blob is never split: 100 bytes at 268435400 end
  // at 268435504, past the limit, and the next blob opens a new file.
  const uint64_t next = static_cast<uint64_t>(offset_) + 4 + length;
  if (next >= kFileLimit) {
    offset_ = 0;
    ++number_;
  } else {
    offset_ = static_cast<uint32_t>(next);
  }
  return place;
}
