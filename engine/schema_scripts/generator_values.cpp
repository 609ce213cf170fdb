/*
 * Gives the stored value of a generator by reading the database page that holds it. The
 * constructor walks RDB$PAGES once and maps each generator page's sequence number to its page
 * number. ValueOf then turns an id into a page and a slot and reads that page afresh on each call.
 * A walk cut short by cancellation leaves the map partial, and ids on the absent pages get no
 * value.
 */
#include "schema_scripts/generator_values.h"

#include <cstring>
#include <vector>

#include "database/database.h"
#include "run/run_state.h"

namespace {

constexpr int16_t kGeneratorPageType = 9;

// Where the values start: ODS 12 packs them after the page's sequence
// number; older versions leave a further 8 bytes unused.
size_t FirstValueOffset() { return TheRunState().OdsVersion.major >= 12 ? 24 : 32; }

}  // namespace

GeneratorValues::GeneratorValues(CDatabase& database) : database_(database) {
  CRdbPAGES& pages = database.m_RDB$PAGES;
  for (pages.FirstRow(); !pages.AtEnd(); pages.NextRow()) {
    if (TheRunState().IsCancelled()) return;
    if (pages.RDB$PAGE_TYPE == kGeneratorPageType && pages.RDB$PAGE_SEQUENCE >= 0)
      pageBySequence_.emplace(pages.RDB$PAGE_SEQUENCE, static_cast<uint32_t>(pages.RDB$PAGE_NUMBER));
  }
}

std::optional<int64_t> GeneratorValues::ValueOf(int32_t generatorId) const {
  const size_t pageSize = database_.PageSize();
  const size_t first = FirstValueOffset();
  if (generatorId < 0 || pageSize <= first) return std::nullopt;
  const size_t perPage = (pageSize - first) / sizeof(int64_t);
  // With 8192-byte pages and values from offset 24, a page holds 1021 values, so id 1500 is slot
  // 479 of page sequence 1.
  auto page = pageBySequence_.find(static_cast<int32_t>(generatorId / perPage));
  if (page == pageBySequence_.end()) return std::nullopt;

  std::vector<uint8_t> buffer(pageSize);
  uint32_t read = 0;
  if (database_.ReadPages(buffer.data(), page->second, 1, &read) != 0 || read != 1) return std::nullopt;
  uint32_t sequence;
  std::memcpy(&sequence, buffer.data() + 16, sizeof sequence);
  // The page must carry the type and sequence it was looked up by, or its bytes would be taken for
  // a generator value.
  if (buffer[0] != kGeneratorPageType || sequence != static_cast<uint32_t>(page->first)) return std::nullopt;
  int64_t value;
  std::memcpy(&value, buffer.data() + first + (generatorId % perPage) * sizeof value, sizeof value);
  return value;
}
