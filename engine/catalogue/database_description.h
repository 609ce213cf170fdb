// What the script writers work from, read whole before any script is
// written: the catalogue's rows, every user table described completely
// (columns, formats, pages, identities, arrays typed), and what reading the
// catalogue lost. A plain value: the damaged file is one input that
// describes itself so, and the writers take no other part of its reading.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_losses.h"
#include "records/table.h"

struct DatabaseDescription {
  const Catalogue& catalogue;
  // The user tables whose rows can be read or that are defined without
  // rows, in the order their scripts are written.
  std::vector<TableInfo> tables;
  // Relations whose description failed on damage: lost whole.
  uint64_t tablesNotDescribed = 0;
  // Every table's pages came from the page scan.
  bool lowLevel = false;
  CatalogueLosses losses;
  // The generators' current values by id, where their pages hold them.
  std::map<int32_t, int64_t> generatorValues;

  std::optional<int64_t> GeneratorValue(int32_t generatorId) const {
    const auto value = generatorValues.find(generatorId);
    if (value == generatorValues.end()) return std::nullopt;
    return value->second;
  }
};
