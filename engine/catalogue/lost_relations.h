// User tables whose RDB$RELATIONS rows are lost. Their ids still show in
// the pages RDB$PAGES lists for them and in the data pages that carry them;
// their names survive only where a name's columns in RDB$RELATION_FIELDS
// fit one lost id's record format and no other, and another name fits no
// such id. Any other lost table is named TABLE_<id>.
#pragma once

#include <cstdint>
#include <set>

#include "catalogue/catalogue.h"
#include "pages/read_context.h"

// Adds an RDB$RELATIONS row for every id of idsWithPages (user relation ids
// with pages) that has none, with its newest format from RDB$FORMATS, and
// indexes the catalogue again. Each name given is logged with where it came
// from.
void RestoreLostRelations(Catalogue& catalogue, const std::set<uint16_t>& idsWithPages, const ReadContext& context);
