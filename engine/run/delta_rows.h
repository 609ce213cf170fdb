// The results' rows that say where nbackup left the database and what its
// delta gave.
#pragma once

#include "pages/delta_file.h"
#include "scripts/loss_account.h"

// Rows for a database that needs its delta or was read with one; what the
// delta could not give is lost: its stale pages, and the changes since the
// lock where the delta, or the end of its map, is missing.
LossAccount AddDeltaRows(const DeltaOutcome& delta);
