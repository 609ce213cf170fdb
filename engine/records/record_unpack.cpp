#include "records/record_unpack.h"

#include <cstring>

namespace {

// A zero control byte is a group of no bytes. The server never writes one,
// but a zeroed stretch of a damaged page is nothing else, and a slot may
// name thousands of them: they are passed a word at a time.
const uint8_t* PastZeroWords(const uint8_t* in, const uint8_t* inEnd) {
  uint64_t word = 0;
  while (inEnd - in >= 8) {
    std::memcpy(&word, in, sizeof word);
    if (word != 0) break;
    in += 8;
  }
  return in;
}

}  // namespace

// Every record of every table passes through here, so the loop walks raw
// pointers and checks each group once against both ends instead of going
// through the byte view per byte.
size_t UnpackRecord(const ByteView& packed, uint8_t* output, size_t room) {
  const uint8_t* in = packed.Data();
  const uint8_t* const inEnd = in + packed.Size();
  uint8_t* out = output;
  uint8_t* const outEnd = output + room;
  while (in != inEnd) {
    const uint8_t control = *in++;
    if (control < 128) {
      const size_t count = control;
      if (count > static_cast<size_t>(inEnd - in) || count > static_cast<size_t>(outEnd - out)) break;
      if (count == 0) {
        in = PastZeroWords(in, inEnd);
        continue;
      }
      std::memcpy(out, in, count);
      in += count;
      out += count;
    } else {
      const size_t count = 256 - size_t{control};
      if (in == inEnd || count > static_cast<size_t>(outEnd - out)) break;
      std::memset(out, *in++, count);
      out += count;
    }
  }
  return static_cast<size_t>(out - output);
}
