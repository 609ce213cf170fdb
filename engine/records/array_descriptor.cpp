#include "records/array_descriptor.h"

#include "records/field_type.h"

namespace {

using namespace array_layout;

bool IsElementType(uint8_t itemType) {
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr && type->arrayElement;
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
  if (!array.Contains(0, kHeadBytes) || array.U8(kVersionAt) != kVersion) return std::nullopt;
  const uint8_t dimensions = array.U8(kDimensionsAt);
  const uint16_t elementLength = array.U16(kElementLengthAt);
  const uint16_t descriptorLength = array.U16(kDescriptorLengthAt);
  const uint32_t count = array.U32(kCountAt);
  const uint32_t totalLength = array.U32(kTotalLengthAt);
  if (dimensions == 0 || dimensions > kMostDimensions || descriptorLength < kHeadBytes) return std::nullopt;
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
  const size_t boundsAt = entry == kNarrowEntry ? kNarrowBoundsAt : kWideBoundsAt;
  uint64_t elements = 1;
  for (size_t i = 0; i < dimensions; ++i) {
    const size_t at = kHeadBytes + i * entry + boundsAt;
    const ArrayBound bound{array.I32(at), array.I32(at + 4)};
    if (bound.upper < bound.lower) return std::nullopt;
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
