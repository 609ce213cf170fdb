// Server functions that load recovered blob contents back into a database.
// The server calls them with raw pointers from SQL arguments, so every
// argument is measured against its declared size before it is trusted, and
// anything unexpected yields NULL instead of touching memory or files it
// should not.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <ibase.h>

#include "blob_callback.h"
#include "blob_data_file.h"
#include "hex_text.h"
#include "platform/read_only_file.h"
#include "readable_folder.h"

#if defined(_WIN32)
#define VORL_UDF_EXPORT __declspec(dllexport)
#else
#define VORL_UDF_EXPORT __attribute__((visibility("default")))
#endif

namespace vorl_udf {
namespace {

// Declared sizes of the CSTRING arguments; the server passes buffers one
// byte longer for the terminator.
constexpr std::size_t kHexTextChars = 32767;
constexpr std::size_t kPathChars = 32767;
constexpr std::size_t kOffsetChars = 12;

constexpr std::size_t kCopyBufferBytes = 65535;

std::optional<std::string_view> TerminatedText(const char* text, std::size_t declaredChars) {
  if (text == nullptr) return std::nullopt;
  const std::size_t length = ::strnlen(text, declaredChars + 1);
  if (length > declaredChars) return std::nullopt;
  return std::string_view(text, length);
}

// Streams `length` bytes of `file` from `offset` into the result; a read
// that fails halfway turns the whole result into NULL.
void StreamFileRange(const ReadOnlyFile& file, std::uint64_t offset, std::uint64_t length,
                     std::vector<std::uint8_t>& buffer, OutputBlob& out) {
  while (length > 0) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const std::span<std::uint8_t> chunk(buffer.data(), piece);
    if (!file.ReadAt(offset, chunk)) {
      out.MakeNull();
      return;
    }
    out.Append(chunk);
    offset += piece;
    length -= piece;
  }
}

void AppendHexText(std::string_view hex, std::vector<std::uint8_t>& buffer, OutputBlob& out) {
  for (std::size_t pair = 0; pair < hex.size() / 2;) {
    const std::size_t got = DecodeHexPairs(hex, pair, buffer);
    out.Append(std::span<const std::uint8_t>(buffer.data(), got));
    pair += got;
  }
}

struct OpenedFile {
  std::unique_ptr<ReadOnlyFile> file;
  std::vector<std::uint8_t> buffer;
};

// Bigger than any folder list the wizard writes.
constexpr std::uint64_t kMaxReadableFolderFileBytes = 65536;

std::vector<std::string> LoadReadableFolders() {
  const std::string libraryFolder = LibraryFolder();
  if (libraryFolder.empty()) return {};
  const auto file = ReadOnlyFile::Open({libraryFolder, {kReadableFolderFile}});
  if (!file || file->Size() > kMaxReadableFolderFileBytes) return {};
  std::string text(static_cast<std::size_t>(file->Size()), '\0');
  if (!file->ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()))) return {};
  return ParseReadableFolders(text);
}

// Read once, when the first file function is called: the wizard wrote the
// file before the server could load the library, and nothing later can
// widen what the library reads.
const std::vector<std::string>& ReadableFolders() {
  static const std::vector<std::string> folders = LoadReadableFolders();
  return folders;
}

// Everything that can fail on our side happens here, before the first write
// to the result blob.
std::optional<OpenedFile> OpenBlobDataFile(const char* pathArgument) {
  try {
    const auto text = TerminatedText(pathArgument, kPathChars);
    const auto path = text ? ConfinePath(*text, ReadableFolders()) : std::nullopt;
    if (!path) return std::nullopt;
    OpenedFile opened;
    opened.file = ReadOnlyFile::Open(*path);
    if (!opened.file) return std::nullopt;
    opened.buffer.resize(kCopyBufferBytes);
    return opened;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> MakeBuffer() {
  try {
    return std::vector<std::uint8_t>(kCopyBufferBytes);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace
}  // namespace vorl_udf

using namespace vorl_udf;

extern "C" {

// HEX2BLOB(CSTRING(32767)) RETURNS PARAMETER 2
VORL_UDF_EXPORT void udf_hex2blob(const char* hexArgument, BLOBCALLBACK result) {
  OutputBlob out(result);
  if (!out.IsUsable()) return;
  const auto hex = TerminatedText(hexArgument, kHexTextChars);
  auto buffer = MakeBuffer();
  if (!hex || !IsHexText(*hex) || !buffer) {
    out.MakeNull();
    return;
  }
  AppendHexText(*hex, *buffer, out);
}

// BLOB_APPEND_HEX(BLOB, CSTRING(32767)) RETURNS PARAMETER 3; a NULL blob
// counts as empty, so a column can be filled piece by piece from NULL.
VORL_UDF_EXPORT void udf_blob_append_hex(BLOBCALLBACK source, const char* hexArgument,
                                         BLOBCALLBACK result) {
  OutputBlob out(result);
  if (!out.IsUsable()) return;
  const auto hex = TerminatedText(hexArgument, kHexTextChars);
  auto buffer = MakeBuffer();
  if (!hex || !IsHexText(*hex) || !buffer) {
    out.MakeNull();
    return;
  }
  AppendInputBlob(source, *buffer, out);
  AppendHexText(*hex, *buffer, out);
}

// FILE2BLOB(CSTRING(32767)) RETURNS PARAMETER 2: a whole blob data file.
VORL_UDF_EXPORT void udf_file2blob(const char* pathArgument, BLOBCALLBACK result) {
  OutputBlob out(result);
  if (!out.IsUsable()) return;
  auto opened = OpenBlobDataFile(pathArgument);
  if (!opened) {
    out.MakeNull();
    return;
  }
  StreamFileRange(*opened->file, 0, opened->file->Size(), opened->buffer, out);
}

// DATAFILE2BLOB(CSTRING(32767), CSTRING(12)) RETURNS PARAMETER 3: the content
// of the record whose length field starts at the given offset.
VORL_UDF_EXPORT void udf_datafile2blob(const char* pathArgument, const char* offsetArgument,
                                       BLOBCALLBACK result) {
  OutputBlob out(result);
  if (!out.IsUsable()) return;
  const auto offsetText = TerminatedText(offsetArgument, kOffsetChars);
  const auto offset = offsetText ? ParseRecordOffset(*offsetText) : std::nullopt;
  auto opened = offset ? OpenBlobDataFile(pathArgument) : std::nullopt;
  const auto record = opened ? LocateBlobRecord(*opened->file, *offset) : std::nullopt;
  if (!record) {
    out.MakeNull();
    return;
  }
  StreamFileRange(*opened->file, record->contentOffset, record->length, opened->buffer, out);
}

}  // extern "C"
