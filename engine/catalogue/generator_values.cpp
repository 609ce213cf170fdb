#include "catalogue/generator_values.h"

#include <optional>
#include <vector>

#include "pages/generator_page.h"
#include "pages/page_layout.h"

namespace {

std::optional<int64_t> ValueOf(int32_t generatorId, const std::map<int32_t, uint32_t>& pageBySequence,
                               const PageReader& reader, const OdsVersion& ods) {
  const uint32_t perPage = GeneratorsPerPage(reader.PageSize(), ods);
  if (generatorId < 0 || perPage == 0) return std::nullopt;
  const auto sequence = static_cast<uint32_t>(generatorId) / perPage;
  const auto page = pageBySequence.find(static_cast<int32_t>(sequence));
  if (page == pageBySequence.end()) return std::nullopt;
  std::vector<uint8_t> buffer(reader.PageSize());
  if (!reader.ReadPage(page->second, buffer.data())) return std::nullopt;
  return GeneratorValueOnPage(ByteView(buffer.data(), buffer.size()), sequence,
                              static_cast<uint32_t>(generatorId) % perPage, ods);
}

}  // namespace

std::map<int32_t, int64_t> ReadGeneratorValues(const Catalogue& catalogue, const PageReader& reader,
                                               const OdsVersion& ods) {
  std::map<int32_t, uint32_t> pageBySequence;
  for (const CRdbPAGES& row : catalogue.m_RDB$PAGES) {
    if (row.RDB$PAGE_TYPE == layout::kGeneratorPageType && row.RDB$PAGE_SEQUENCE >= 0)
      pageBySequence.emplace(row.RDB$PAGE_SEQUENCE, static_cast<uint32_t>(row.RDB$PAGE_NUMBER));
  }
  std::map<int32_t, int64_t> values;
  for (const CRdbGENERATORS& generator : catalogue.m_RDB$GENERATORS) {
    if (const auto value = ValueOf(generator.RDB$GENERATOR_ID, pageBySequence, reader, ods)) {
      values.emplace(generator.RDB$GENERATOR_ID, *value);
    }
  }
  return values;
}
