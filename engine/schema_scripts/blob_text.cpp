#include "schema_scripts/blob_text.h"

#include <cstring>

#include "records/table.h"

std::string ReadBlobText(CTable& table, uint32_t fieldIndex) {
  uint32_t blobId[2] = {};
  if (table.GetFieldValue(fieldIndex, blobId, sizeof blobId) != 0 || table.IsNullFlagSet(fieldIndex)) return {};
  uint32_t length = 0;
  const auto blob = table.ReadBlob(blobId[0], blobId[1], &length);
  if (!blob) return {};
  // A source text ends at its first zero byte, as the server would read it.
  const char* text = reinterpret_cast<const char*>(blob.get());
  return std::string(text, strnlen(text, length));
}
