// The decoding of one record version: its slot and header on a data page,
// the run-length packed bytes and the fragment chain that continues a long
// record on other pages. Input: slot index (u16), room for the decoded
// record (u16), then a page image whose first page holds the slot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"
#include "records/record_assembler.h"
#include "records/record_differences.h"
#include "records/record_header.h"
#include "records/record_unpack.h"

namespace {

// Packs bytes the simplest way the packed format allows, runs of three to
// 128 as short repeats, longer ones as Firebird 5's long repeats, and the
// rest as literals: whatever the decoder makes of it must be the bytes again.
std::vector<uint8_t> Packed(const ByteView& bytes) {
  std::vector<uint8_t> packed;
  size_t at = 0;
  while (at < bytes.Size()) {
    size_t run = 1;
    while (at + run < bytes.Size() && run < 0xFFFF && bytes.U8(at + run) == bytes.U8(at)) ++run;
    if (run > 128) {
      packed.insert(packed.end(), {0xFF, static_cast<uint8_t>(run), static_cast<uint8_t>(run >> 8), bytes.U8(at)});
      at += run;
      continue;
    }
    if (run >= 3) {
      packed.push_back(static_cast<uint8_t>(256 - run));
      packed.push_back(bytes.U8(at));
      at += run;
      continue;
    }
    size_t literal = 0;
    while (at + literal < bytes.Size() && literal < 127) ++literal;
    packed.push_back(static_cast<uint8_t>(literal));
    for (size_t i = 0; i < literal; ++i) packed.push_back(bytes.U8(at + i));
    at += literal;
  }
  return packed;
}

void CheckUnpackRoundTrip(const ByteView& bytes) {
  const std::vector<uint8_t> packed = Packed(bytes);
  std::vector<uint8_t> unpacked(bytes.Size() + 1);
  const size_t length = UnpackRecord(ByteView(packed.data(), packed.size()), unpacked.data(), unpacked.size());
  Invariant(length == bytes.Size() && std::equal(unpacked.begin(), unpacked.begin() + length, bytes.Data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint16_t slotIndex = input.U16();
  const size_t room = input.U16();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  const std::vector<uint8_t> slotBytes = image.SlotBytesOf(image.Placed().front(), slotIndex);
  const ByteView slot(slotBytes.data(), slotBytes.size());
  CheckUnpackRoundTrip(slot);

  std::vector<uint8_t> record(room);
  Invariant(UnpackRecord(slot, record.data(), room) <= room);
  const auto header = ReadRecordHeader(slot, image.Context().ods);
  if (!header) return 0;
  RecordAssembler assembler(image.Reader(), image.Context());
  const size_t length = assembler.Assemble(*header, slot, record.data(), room);
  Invariant(length <= room);
  // The slot's bytes read as the differences of an older version from the
  // record just decoded.
  if (const auto older = ApplyDifferences(slot.From(header->dataOffset), record.data(), room)) Invariant(*older <= room);
  return 0;
}
