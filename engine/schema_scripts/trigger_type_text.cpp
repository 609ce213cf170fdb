#include "schema_scripts/trigger_type_text.h"

namespace {

constexpr int64_t kDatabaseTrigger = 0x2000;
constexpr int64_t kDatabaseTriggerLast = kDatabaseTrigger + 4;
constexpr int64_t kHighestTableTrigger = 127;

const char* const kDatabaseEvents[] = {"ON CONNECT\n", "ON DISCONNECT\n", "ON TRANSACTION START\n",
                                       "ON TRANSACTION COMMIT\n", "ON TRANSACTION ROLLBACK\n"};

const char* ActionWord(int64_t code) {
  switch (code) {
    case 1: return "INSERT";
    case 2: return "UPDATE";
    case 3: return "DELETE";
    default: return nullptr;
  }
}

}  // namespace

bool IsDatabaseTrigger(int64_t triggerType) {
  return triggerType >= kDatabaseTrigger && triggerType <= kDatabaseTriggerLast;
}

std::string TriggerTypeText(int64_t triggerType) {
  if (IsDatabaseTrigger(triggerType)) return kDatabaseEvents[triggerType - kDatabaseTrigger];
  if (triggerType < 1 || triggerType > kHighestTableTrigger) return {};
  // A table trigger's type plus one holds the moment in its lowest bit (0
  // before, 1 after) and up to three events in the 2-bit groups above it.
  const int64_t code = triggerType + 1;
  std::string text = (code & 1) == 0 ? "BEFORE " : "AFTER ";
  bool first = true;
  for (int shift = 1; shift <= 5; shift += 2) {
    const char* word = ActionWord((code >> shift) & 3);
    if (word == nullptr) continue;
    if (!first) text += " OR ";
    text += word;
    first = false;
  }
  if (first) return {};
  return text + "\n";
}
