#include "blob_callback.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace vorl_udf {
namespace {

// Segments are written in pieces well under the 16-bit segment length limit.
constexpr std::size_t kSegmentBytes = 32768;

}  // namespace

void OutputBlob::Append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kSegmentBytes);
    callback_->blob_put_segment(callback_->blob_handle, bytes.data(),
                                static_cast<ISC_USHORT>(piece));
    bytes = bytes.subspan(piece);
  }
}

void AppendInputBlob(BLOBCALLBACK source, std::span<std::uint8_t> buffer, OutputBlob& out) {
  if (source == nullptr || source->blob_handle == nullptr || source->blob_get_segment == nullptr)
    return;
  const auto request = static_cast<ISC_USHORT>(
      std::min<std::size_t>(buffer.size(), std::numeric_limits<ISC_USHORT>::max()));
  // The server signals the end with a zero status; the count of empty reads
  // is bounded anyway so that a confused handle cannot keep us looping.
  const long allowedEmptyReads = std::max<long>(1, source->blob_number_segments) + 1;
  long emptyReads = 0;
  for (;;) {
    ISC_USHORT got = 0;
    const short status = source->blob_get_segment(source->blob_handle, buffer.data(), request, &got);
    got = std::min(got, request);
    if (got > 0) {
      out.Append(buffer.first(got));
    } else if (++emptyReads > allowedEmptyReads) {
      return;
    }
    if (status == 0) return;
  }
}

}  // namespace vorl_udf
