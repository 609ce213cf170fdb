// The table pass: one definition script and its row scripts per user table.
#include "database/database.h"
#include "logger/logger.h"

int32_t CDatabase::CreateTables() {
  Log().Info("CDatabase::CreateTables(): in");
  return 0;
}
