// One table's account of its reading, as the table pass decided it: what
// came back, what was lost and why, what was passed over and what was
// guessed. The run's report lists one per table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_stream.h"
#include "records/suspect_value.h"
#include "records/table_losses.h"
#include "scripts/left_out_parts.h"

struct TableAccount {
  std::string name;
  uint16_t relationId = 0;
  // False for a table whose scripts were not written: none of its columns
  // could be read, or its writing failed.
  bool written = false;
  TableLosses losses;
  VersionCounts passedOver;
  SuspectCounts suspects;
  std::vector<std::string> lostNames;     // columns written under names made from their field ids
  std::vector<std::string> guessedTypes;  // array columns whose type is a guess
  LeftOutParts leftOut;                   // defaults and computed columns its definition left out
  uint64_t guesses = 0;
  const char* rating = "";  // the word of its "Lost in" row, or Good
};

// How many objects of one kind the catalogue held that a pass writes, and
// how many of them it left out.
struct ObjectCount {
  const char* kind = "";
  uint64_t written = 0;
  uint64_t leftOut = 0;
};
