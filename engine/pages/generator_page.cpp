/*
 * Finds a generator's value by its place on a page, after checking that the page is the one asked
 * for.
 */
#include "pages/generator_page.h"

#include "pages/page_layout.h"

uint32_t GeneratorsPerPage(uint32_t pageSize, const OdsVersion& ods) {
  const uint32_t first = layout::GeneratorValuesOffset(ods);
  return pageSize > first ? (pageSize - first) / sizeof(int64_t) : 0;
}

std::optional<int64_t> GeneratorValueOnPage(const ByteView& page, uint32_t sequence, uint32_t index,
                                            const OdsVersion& ods) {
  // Both must match, or the value of a different generator would be returned.
  if (page.U8(layout::kPageTypeOffset) != layout::kGeneratorPageType ||
      page.U32(layout::kGeneratorSequenceOffset) != sequence) {
    return std::nullopt;
  }
  const size_t at = layout::GeneratorValuesOffset(ods) + static_cast<size_t>(index) * sizeof(int64_t);
  // An index past the last whole value gives nothing instead of throwing.
  if (!page.Contains(at, sizeof(int64_t))) return std::nullopt;
  return page.I64(at);
}
