// The script set of the recovered database. The passes write nothing yet.
#include "database/database.h"

int32_t CDatabase::Create() { return 0; }
int32_t CDatabase::CreateUDFs() { return 0; }
int32_t CDatabase::CreateExceptions() { return 0; }
int32_t CDatabase::CreateGenerators() { return 0; }
int32_t CDatabase::CreateDomains() { return 0; }
int32_t CDatabase::CreateTables() { return 0; }
int32_t CDatabase::CreateIndices() { return 0; }
int32_t CDatabase::CreateViews() { return 0; }
int32_t CDatabase::CreateProcedures() { return 0; }
int32_t CDatabase::CreateConstraints() { return 0; }
int32_t CDatabase::CreateRoles() { return 0; }
int32_t CDatabase::CreateGrants() { return 0; }
int32_t CDatabase::CreateTriggers() { return 0; }
