#pragma once

#include <cstdint>
#include <span>

#include <ibase.h>

namespace vorl_udf {

// The blob a function returns through RETURNS PARAMETER n. The server hands
// in an open blob and its writer; clearing the handle makes the result NULL.
// Failures inside the writer belong to the server and pass through untouched.
class OutputBlob {
 public:
  explicit OutputBlob(BLOBCALLBACK callback) : callback_(callback) {}

  bool IsUsable() const {
    return callback_ != nullptr && callback_->blob_handle != nullptr &&
           callback_->blob_put_segment != nullptr;
  }
  void Append(std::span<const std::uint8_t> bytes);
  void MakeNull() {
    if (callback_ != nullptr) callback_->blob_handle = nullptr;
  }

 private:
  BLOBCALLBACK callback_;
};

// Copies every segment of a blob argument into `out`, using `buffer` for each
// segment. A NULL blob argument contributes nothing.
void AppendInputBlob(BLOBCALLBACK source, std::span<std::uint8_t> buffer, OutputBlob& out);

}  // namespace vorl_udf
