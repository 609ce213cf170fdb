// One user table as scripts: its definition, its rows 1000 to a script, and
// the blob data files its blob and array values go to.
#pragma once

#include "records/table.h"
#include "scripts/left_out_parts.h"
#include "scripts/pass_context.h"

// Writes the table's scripts and names them in the run script. Its computed
// columns go to afterTables, a script that runs once every table exists: a
// computed column may select from a table made after its own, and one that
// fails then costs only itself, never the table and its rows. Throws on a
// failure the table cannot survive (the scripts written so far are closed).
// What its definition left out, for the table's account.
LeftOutParts WriteTable(PassContext& pass, CTable& table, ScriptFile& afterTables);

// Writes the versions of a table that are no rows (a table opened for its
// other versions) as the rows of table versionsName, which has the table's
// stored columns, their types without domains, defaults or NOT NULL, and
// VERSION_STATE, VERSION_TRANSACTION and RECORD_NUMBER; its scripts are the
// table's stem followed by "_versions".
void WriteOtherVersions(PassContext& pass, CTable& versions, const std::string& versionsName);
