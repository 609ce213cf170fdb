/*
 * Checks the name of a blob data file, turns an offset given as text into a number and finds the
 * record at that offset. Bad input gives false or an empty result. Only the search for a record
 * reads the file, and it takes just the length field, leaving the content to the caller.
 */
#include "blob_data_file.h"

#include <array>
#include <limits>

#include "recovered_folder/folder_names.h"

namespace vorl_udf {
namespace {

constexpr std::string_view kNamePrefix = recovered_folder::kBlobDataPrefix;
constexpr std::string_view kNameSuffix = recovered_folder::kBlobDataSuffix;
// A file number is an unsigned 32-bit counter.
constexpr std::size_t kMaxNumberDigits = 10;

}  // namespace

bool IsBlobDataFileName(std::string_view name) {
  // Equal sizes are refused too, so at least one digit must stand between prefix and suffix.
  if (name.size() <= kNamePrefix.size() + kNameSuffix.size() ||
      !name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix))
    return false;
  const std::string_view number = name.substr(
      kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  if (number.size() > kMaxNumberDigits) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::uint64_t> ParseRecordOffset(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so value * 10 + digit cannot wrap.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<BlobRecord> LocateBlobRecord(const ReadOnlyFile& file, std::uint64_t offset) {
  std::array<std::uint8_t, 4> lengthField{};
  if (!file.ReadAt(offset, lengthField)) return std::nullopt;
  const std::uint32_t length = static_cast<std::uint32_t>(lengthField[0]) |
                               static_cast<std::uint32_t>(lengthField[1]) << 8 |
                               static_cast<std::uint32_t>(lengthField[2]) << 16 |
                               static_cast<std::uint32_t>(lengthField[3]) << 24;
  const std::uint64_t contentOffset = offset + lengthField.size();
  // The read above proved that offset + 4 lies within the file, so the subtraction cannot wrap. In
  // a 10-byte file a record at 2 may hold 4 bytes, not 5.
  if (length > file.Size() - contentOffset) return std::nullopt;
  return BlobRecord{contentOffset, length};
}

}  // namespace vorl_udf
