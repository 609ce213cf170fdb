// The moment and events of a trigger as CREATE TRIGGER writes them, from
// RDB$TRIGGER_TYPE.
#pragma once

#include <cstdint>
#include <string>

// "BEFORE INSERT\n", "AFTER INSERT OR UPDATE\n", "ON CONNECT\n",
// "BEFORE CREATE TABLE OR DROP VIEW\n" and so on; empty for a type it cannot
// name.
std::string TriggerTypeText(int64_t triggerType);
// Database triggers belong to no table.
bool IsDatabaseTrigger(int64_t triggerType);
// Neither do DDL triggers, which fire on changes of the schema.
bool IsDdlTrigger(int64_t triggerType);
