#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/read_only_file.h"

namespace vorl_udf {

// The recovery engine writes blob contents to files named blob_data<N>.dat;
// those are the only files the server functions agree to read.
bool IsBlobDataFileName(std::string_view name);

// The offset argument of DATAFILE2BLOB: plain decimal digits, nothing else.
std::optional<std::uint64_t> ParseRecordOffset(std::string_view text);

// One record of a blob data file: a 32-bit little-endian length followed by
// that many content bytes.
struct BlobRecord {
  std::uint64_t contentOffset = 0;
  std::uint32_t length = 0;
};

// Finds the record whose length field starts at `offset`; empty when the
// length field or the content would reach past the end of the file.
std::optional<BlobRecord> LocateBlobRecord(const ReadOnlyFile& file, std::uint64_t offset);

}  // namespace vorl_udf
