// What the run learns from the script passes while they write: how far they
// are and what they found.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/loss_account.h"
#include "scripts/table_account.h"

class ScriptObserver {
 public:
  virtual ~ScriptObserver() = default;
  // The percentage reached, as scripts/progress_plan.h plans it.
  virtual void Progress(int32_t percent) = 0;
  // A row of the run's results.
  virtual void AddResult(const char* name, const std::string& value, const char* rating,
                         const char* description) = 0;
  // The rating of the whole file, which the table pass decides.
  virtual void RateFile(const char* code) = 0;
  // What a pass lost or guessed, added to the run's account.
  virtual void Lost(const LossAccount& losses) = 0;
  // A table's account once its pass is done with it.
  virtual void Account(const TableAccount& account) = 0;
  // What a pass wrote and left out of one kind of object.
  virtual void Objects(const ObjectCount& count) = 0;
};
