// One user table read as its scripts would read it, for a run that only
// inspects: every row and every blob and array its rows name, counted in
// the table's account, with no SQL text made and no file written. Its
// columns are judged as its definition would judge them: what that would
// leave out is returned for the account.
#pragma once

#include "records/table.h"
#include "scripts/left_out_parts.h"
#include "scripts/pass_context.h"

LeftOutParts InspectTable(PassContext& pass, CTable& table);
