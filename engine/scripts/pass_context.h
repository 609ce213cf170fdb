// What every script pass works from: the database as described, the rows of
// its tables, the options of the run, the script set it adds its script to
// and the run's observer.
#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/database_description.h"
#include "pages/read_context.h"
#include "records/quarantine_sink.h"
#include "records/table_rows.h"
#include "scripts/loader_functions.h"
#include "scripts/script_observer.h"
#include "scripts/script_options.h"
#include "scripts/script_set.h"

class Logger;

struct PassContext {
  const DatabaseDescription& database;
  const Catalogue& catalogue;
  const TableRows& rows;
  // The file's version, the run's cancel flag and log.
  const ReadContext& context;
  const ScriptOptions& options;
  ScriptSet& scripts;
  ScriptObserver& observer;
  Logger& log;
  // The names the table scripts load blobs through.
  const LoaderFunctions& loaders;
  // Where the records a table's reading cannot place go; none keeps nothing.
  QuarantineSink* quarantine = nullptr;

  void ThrowIfCancelled() const { context.cancel.ThrowIfSet(); }
};
