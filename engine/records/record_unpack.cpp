#include "records/record_unpack.h"

#include <algorithm>
#include <cstring>

#include "pages/page_layout.h"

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

constexpr uint8_t kMediumRepeat = 0xFF;  // a u16 count follows
constexpr uint8_t kLongRepeat = 0xFE;    // a u32 count follows

// The count of a repeat group whose control byte is control, read past in;
// nothing when the piece ends inside the count.
bool ReadRepeatCount(uint8_t control, const uint8_t*& in, const uint8_t* inEnd, size_t& count) {
  if (control == kMediumRepeat || control == kLongRepeat) {
    const size_t width = control == kMediumRepeat ? 2 : 4;
    if (static_cast<size_t>(inEnd - in) < width) return false;
    count = 0;
    for (size_t i = width; i-- > 0;) count = count << 8 | in[i];
    in += width;
    return true;
  }
  count = 256 - size_t{control};
  return true;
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
      size_t count = 0;
      if (!ReadRepeatCount(control, in, inEnd, count) || in == inEnd) break;
      const size_t left = static_cast<size_t>(outEnd - out);
      // A long repeat may reach past the room by far while every byte up to
      // the room's end is known: it fills the room, and the decoding ends
      // full, as one that ends for want of room always does.
      if (count > left && count <= kLongestPackedGroup) break;
      const size_t written = std::min(count, left);
      if (written == 0) break;
      std::memset(out, *in++, written);
      out += written;
      if (written != count) break;
    }
  }
  return static_cast<size_t>(out - output);
}

size_t DecodePiece(uint16_t flags, const ByteView& stored, uint8_t* output, size_t room) {
  if ((flags & layout::kFlagNotPacked) == 0) return UnpackRecord(stored, output, room);
  const size_t length = std::min(stored.Size(), room);
  if (length != 0) std::memcpy(output, stored.Data(), length);
  return length;
}
