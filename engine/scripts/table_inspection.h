// One user table read as its scripts would read it, for a run that only
// inspects: every row and every blob and array its rows name, counted in
// the table's account, with no SQL text made and no file written.
#pragma once

#include "records/table.h"
#include "scripts/pass_context.h"

void InspectTable(PassContext& pass, CTable& table);
