#include "records/record_unpack.h"

#include <cstring>

size_t UnpackRecord(const ByteView& packed, uint8_t* output, size_t room) {
  size_t produced = 0;
  size_t at = 0;
  while (at < packed.Size()) {
    const uint8_t control = packed.U8(at);
    if (control < 128) {
      const size_t count = control;
      if (!packed.Contains(at + 1, count) || count > room - produced) break;
      packed.CopyTo(output + produced, at + 1, count);
      produced += count;
      at += 1 + count;
    } else {
      const size_t count = 256 - control;
      if (!packed.Contains(at + 1, 1) || count > room - produced) break;
      std::memset(output + produced, packed.U8(at + 1), count);
      produced += count;
      at += 2;
    }
  }
  return produced;
}
