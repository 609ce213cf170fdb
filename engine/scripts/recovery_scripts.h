// The script set of the recovered database: the run script, database.sql
// and the twelve passes in the order the scripts must run.
#pragma once

#include "catalogue/database.h"
#include "records/quarantine_sink.h"
#include "scripts/script_observer.h"
#include "scripts/script_options.h"

// Writes every script into the recovered folder. A pass that fails is
// logged and the next one runs; the answer is the number of failed passes.
// Throws when cancelled.
// quarantine: where the records the tables' reading cannot place go.
int WriteRecoveryScripts(const CDatabase& database, const ScriptOptions& options, ScriptObserver& observer,
                         QuarantineSink* quarantine = nullptr);
