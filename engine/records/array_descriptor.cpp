/*
 * Reads the descriptor at the front of a stored array and returns it only when its parts agree.
 * The fixed head is checked first, then the entry size worked out from it, then the element's type
 * and length, and last the bounds, so later reads use offsets that earlier checks have proved to
 * exist. A mismatch gives nothing, not a partly filled descriptor.
 */
#include "records/array_descriptor.h"

#include "records/field_type.h"

namespace {

constexpr uint8_t kVersion = 1;
constexpr size_t kHeadBytes = 16;
constexpr uint8_t kMostDimensions = 16;
// An element descriptor with a 4-byte address (or the 4-byte offset later
// versions keep there), and one with an 8-byte address.
constexpr size_t kNarrowEntry = 24;
constexpr size_t kWideEntry = 32;

bool IsElementType(uint8_t type) {
  using namespace item_type;
  switch (type) {
    case kText:
    case kVarying:
    case kShort:
    case kLong:
    case kQuad:
    case kReal:
    case kDouble:
    case kSqlDate:
    case kSqlTime:
    case kTimestamp:
    case kInt64:
    case kBoolean:
    case kDecimal64:
    case kDecimal128:
    case kInt128:
    case kSqlTimeWithZone:
    case kTimestampWithZone: return true;
    default: return false;
  }
}

// Whether a value of that type takes that many bytes: a text any number,
// a VARCHAR at least its length word.
bool FitsItsType(uint8_t type, uint16_t length) {
  if (type == item_type::kText) return length > 0;
  if (type == item_type::kVarying) return length > 2;
  // The declared length matters only for texts, so 0 will do here. ItemLength answers 4 for a type
  // it does not know, so IsElementType has to be asked first.
  return ItemLength(type, 0) == length;
}

}  // namespace

std::optional<ArrayDescriptor> ReadArrayDescriptor(const ByteView& array) {
  if (!array.Contains(0, kHeadBytes) || array.U8(0) != kVersion) return std::nullopt;
  const uint8_t dimensions = array.U8(1);
  const uint16_t elementLength = array.U16(4);
  const uint16_t descriptorLength = array.U16(6);
  const uint32_t count = array.U32(8);
  const uint32_t totalLength = array.U32(12);
  // Zero dimensions would divide by zero below, and a length under 16 would wrap the unsigned
  // subtraction.
  if (dimensions == 0 || dimensions > kMostDimensions || descriptorLength < kHeadBytes) return std::nullopt;
  // Two dimensions in 64 bytes give (64 - 16) / 2 = 24, a narrow entry. 65 bytes also give 24, and
  // multiplying back exposes the remainder.
  const size_t entry = (descriptorLength - kHeadBytes) / dimensions;
  if ((entry != kNarrowEntry && entry != kWideEntry) || kHeadBytes + entry * dimensions != descriptorLength ||
      !array.Contains(0, descriptorLength)) {
    return std::nullopt;
  }
  ArrayDescriptor descriptor;
  descriptor.elementType = array.U8(kHeadBytes);
  descriptor.scale = static_cast<int8_t>(array.U8(kHeadBytes + 1));
  descriptor.elementLength = array.U16(kHeadBytes + 2);
  descriptor.subType = array.I16(kHeadBytes + 4);
  if (!IsElementType(descriptor.elementType) || descriptor.elementLength != elementLength ||
      !FitsItsType(descriptor.elementType, elementLength)) {
    return std::nullopt;
  }
  // The bounds follow the element descriptor and the dimension's stride.
  const size_t boundsAt = entry == kNarrowEntry ? 16 : 20;
  uint64_t elements = 1;
  for (size_t i = 0; i < dimensions; ++i) {
    const size_t at = kHeadBytes + i * entry + boundsAt;
    const ArrayBound bound{array.I32(at), array.I32(at + 4)};
    if (bound.upper < bound.lower) return std::nullopt;
    // Bounds 1..3 and 0..4 give 3 * 5 = 15 elements. Stopping once the product passes the 32-bit
    // count keeps the next multiplication within 64 bits.
    elements *= static_cast<uint64_t>(int64_t{bound.upper} - bound.lower + 1);
    if (elements > count) return std::nullopt;
    descriptor.bounds.push_back(bound);
  }
  if (elements != count || uint64_t{count} * elementLength != totalLength ||
      !array.Contains(descriptorLength, totalLength)) {
    return std::nullopt;
  }
  return descriptor;
}
