// The script set of the recovered database: the run script, database.sql
// and the twelve passes in the order the scripts must run.
#pragma once

#include "catalogue/database_description.h"
#include "pages/read_context.h"
#include "records/quarantine_sink.h"
#include "records/table_rows.h"
#include "scripts/script_observer.h"
#include "scripts/script_options.h"

// Writes every script into the recovered folder from the database as
// described and the rows of its tables. A pass that fails is logged and the
// next one runs; the answer is the number of failed passes. Throws when
// cancelled. quarantine: where the records the tables' reading cannot
// place go.
int WriteRecoveryScripts(const DatabaseDescription& database, const TableRows& rows, const ReadContext& context,
                         const ScriptOptions& options, ScriptObserver& observer,
                         QuarantineSink* quarantine = nullptr);
