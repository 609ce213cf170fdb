/*
 * Finds a generator's current value from its id. The constructor maps page sequence numbers to
 * page numbers once, and ValueOf uses that map to read the page afresh on each call. The database
 * is held by reference and must outlive the object.
 */
#include "catalogue/generator_values.h"

#include <vector>

#include "pages/generator_page.h"
#include "pages/page_layout.h"

GeneratorValues::GeneratorValues(const CDatabase& database) : database_(database) {
  for (const CRdbPAGES& row : database.catalogue().m_RDB$PAGES) {
    // If two rows give the same sequence, emplace keeps the first.
    if (row.RDB$PAGE_TYPE == layout::kGeneratorPageType && row.RDB$PAGE_SEQUENCE >= 0)
      pageBySequence_.emplace(row.RDB$PAGE_SEQUENCE, static_cast<uint32_t>(row.RDB$PAGE_NUMBER));
  }
}

std::optional<int64_t> GeneratorValues::ValueOf(int32_t generatorId) const {
  const PageReader& reader = database_.Pages();
  const OdsVersion& ods = database_.Context().ods;
  const uint32_t perPage = GeneratorsPerPage(reader.PageSize(), ods);
  if (generatorId < 0 || perPage == 0) return std::nullopt;
  // With 1000 values to a page, id 2345 is slot 345 on the page of sequence 2.
  const auto sequence = static_cast<uint32_t>(generatorId) / perPage;
  const auto page = pageBySequence_.find(static_cast<int32_t>(sequence));
  if (page == pageBySequence_.end()) return std::nullopt;
  std::vector<uint8_t> buffer(reader.PageSize());
  if (!reader.ReadPage(page->second, buffer.data())) return std::nullopt;
  return GeneratorValueOnPage(ByteView(buffer.data(), buffer.size()), sequence,
                              static_cast<uint32_t>(generatorId) % perPage, ods);
}
