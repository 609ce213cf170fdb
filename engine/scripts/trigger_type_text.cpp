#include "scripts/trigger_type_text.h"

namespace {

constexpr int64_t kDatabaseTrigger = 0x2000;
constexpr int64_t kDatabaseTriggerLast = kDatabaseTrigger + 4;
constexpr int64_t kHighestTableTrigger = 127;
// Bits 13 and 14 of a trigger type tell table (0), database (1) and DDL
// (2) triggers apart.
constexpr int64_t kTriggerKindMask = 0x6000;
constexpr int64_t kDdlTrigger = 0x4000;
constexpr int64_t kAfter = 1;
// What Firebird stores for ANY DDL STATEMENT: every event bit, also the
// unused ones.
constexpr int64_t kAnyDdlStatement = 0x7FFFFFFFFFFFDFFE;

// The DDL events by their bit in the trigger type.
struct DdlEvent {
  int bit;
  const char* words;
};

constexpr DdlEvent kDdlEvents[] = {
    {1, "CREATE TABLE"},         {2, "ALTER TABLE"},          {3, "DROP TABLE"},
    {4, "CREATE PROCEDURE"},     {5, "ALTER PROCEDURE"},      {6, "DROP PROCEDURE"},
    {7, "CREATE FUNCTION"},      {8, "ALTER FUNCTION"},       {9, "DROP FUNCTION"},
    {10, "CREATE TRIGGER"},      {11, "ALTER TRIGGER"},       {12, "DROP TRIGGER"},
    {16, "CREATE EXCEPTION"},    {17, "ALTER EXCEPTION"},     {18, "DROP EXCEPTION"},
    {19, "CREATE VIEW"},         {20, "ALTER VIEW"},          {21, "DROP VIEW"},
    {22, "CREATE DOMAIN"},       {23, "ALTER DOMAIN"},        {24, "DROP DOMAIN"},
    {25, "CREATE ROLE"},         {26, "ALTER ROLE"},          {27, "DROP ROLE"},
    {28, "CREATE INDEX"},        {29, "ALTER INDEX"},         {30, "DROP INDEX"},
    {31, "CREATE SEQUENCE"},     {32, "ALTER SEQUENCE"},      {33, "DROP SEQUENCE"},
    {34, "CREATE USER"},         {35, "ALTER USER"},          {36, "DROP USER"},
    {37, "CREATE COLLATION"},    {38, "DROP COLLATION"},      {39, "ALTER CHARACTER SET"},
    {40, "CREATE PACKAGE"},      {41, "ALTER PACKAGE"},       {42, "DROP PACKAGE"},
    {43, "CREATE PACKAGE BODY"}, {44, "DROP PACKAGE BODY"},   {45, "CREATE MAPPING"},
    {46, "ALTER MAPPING"},       {47, "DROP MAPPING"},
};

std::string DdlTriggerText(int64_t triggerType) {
  const std::string moment = (triggerType & kAfter) != 0 ? "AFTER " : "BEFORE ";
  const int64_t events = triggerType & ~(kTriggerKindMask | kAfter);
  if ((events | kDdlTrigger) == kAnyDdlStatement) return moment + "ANY DDL STATEMENT\n";
  std::string text;
  int64_t named = 0;
  for (const DdlEvent& event : kDdlEvents) {
    const int64_t bit = int64_t{1} << event.bit;
    if ((events & bit) == 0) continue;
    text += (text.empty() ? "" : " OR ") + std::string(event.words);
    named |= bit;
  }
  // A bit no event owns: the type is not one this writer can name.
  if (text.empty() || named != events) return {};
  return moment + text + "\n";
}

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

bool IsDdlTrigger(int64_t triggerType) { return triggerType > 0 && (triggerType & kTriggerKindMask) == kDdlTrigger; }

std::string TriggerTypeText(int64_t triggerType) {
  if (IsDatabaseTrigger(triggerType)) return kDatabaseEvents[triggerType - kDatabaseTrigger];
  if (IsDdlTrigger(triggerType)) return DdlTriggerText(triggerType);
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
