// The current values of the generators. They are kept on generator pages,
// outside the catalogue: RDB$PAGES names those pages by sequence number.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "catalogue/database.h"

class GeneratorValues {
 public:
  explicit GeneratorValues(const CDatabase& database);
  // Nothing when the value's page is missing or is not a generator page.
  std::optional<int64_t> ValueOf(int32_t generatorId) const;

 private:
  const CDatabase& database_;
  std::map<int32_t, uint32_t> pageBySequence_;
};
