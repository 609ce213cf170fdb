// What every script pass works from: the decoded database, the options of
// the run, the script set it adds its script to and the run's observer.
#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "records/quarantine_sink.h"
#include "scripts/loader_functions.h"
#include "scripts/script_observer.h"
#include "scripts/script_options.h"
#include "scripts/script_set.h"

class Logger;

struct PassContext {
  const CDatabase& database;
  const Catalogue& catalogue;
  const ScriptOptions& options;
  ScriptSet& scripts;
  ScriptObserver& observer;
  Logger& log;
  // The names the table scripts load blobs through.
  const LoaderFunctions& loaders;
  // Where the records a table's reading cannot place go; none keeps nothing.
  QuarantineSink* quarantine = nullptr;

  void ThrowIfCancelled() const { database.Context().cancel.ThrowIfSet(); }
};
