// Row lookups by key on RDB$CHARACTER_SETS and RDB$COLLATIONS.
#include "catalogue/system_tables.h"
#include "run/run_state.h"

// The result is this object standing on the matching row, so moving to another row changes what
// the caller sees. Null means no match or a cancelled run.
const CRdbCHARACTER_SETS* CRdbCHARACTER_SETS::FindRowByKey(int16_t characterSetId) {
  FirstRow();
  while (!AtEnd()) {
    if (TheRunState().IsCancelled()) return nullptr;
    if (RDB$CHARACTER_SET_ID == characterSetId) return this;
    NextRow();
  }
  return nullptr;
}

// Both ids must match, because collation ids repeat between character sets.
const CRdbCOLLATIONS* CRdbCOLLATIONS::FindRowByKeys(int16_t collationId, int16_t characterSetId) {
  FirstRow();
  while (!AtEnd()) {
    if (TheRunState().IsCancelled()) return nullptr;
    if (RDB$COLLATION_ID == collationId && RDB$CHARACTER_SET_ID == characterSetId) return this;
    NextRow();
  }
  return nullptr;
}
