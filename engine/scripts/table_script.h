// One user table as scripts: its definition, its rows 1000 to a script, and
// the blob data files its blob and array values go to.
#pragma once

#include "records/table.h"
#include "scripts/pass_context.h"

// Writes the table's scripts and names them in the run script. Throws on a
// failure the table cannot survive (the scripts written so far are closed).
void WriteTable(PassContext& pass, CTable& table);
