// What a run came to: how many scripts reached the server, which statements
// failed in which script, and whether the rebuild can be trusted. The
// terminal and the dialog show the same lines at the end of a run.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "IsqlMessages.h"
#include "RecoveredReport.h"
#include "RowVerification.h"

struct ScriptFailures {
  QString script;
  // Each failure's name, with the statement text where the script has it.
  QStringList statements;
  // What isql said of each, in the same order.
  QList<StatementFailure> causes = {};
};

struct RunSummary {
  int scripts = 0;
  int scriptsNotRun = 0;
  QList<ScriptFailures> failures;
  // database.sql made the new database in this run.
  bool databaseMade = false;
  // The recovered folder lacked its completion marker.
  bool folderIncomplete = false;
  // The rows of the new database held against report.json.
  RowVerification rows = {};
  // What the engine left out of the scripts, as its report counts them.
  QList<LeftOutObjects> leftOut = {};
  // vorl_exec.json could not be written.
  bool reportFailed = false;

  int FailedStatements() const;
  // A run that ran no script or made no database did not rebuild anything,
  // however quiet the tool was.
  bool RanCleanly() const {
    return scripts > 0 && scriptsNotRun == 0 && failures.isEmpty() && databaseMade && !reportFailed;
  }
  // One from an incomplete folder rebuilt only part, however cleanly it ran;
  // one whose tables hold fewer rows than were recovered lost them quietly.
  bool Succeeded() const { return RanCleanly() && !folderIncomplete && rows.verdict != RowVerdict::kRowsMissing; }
  // Clean scripts, yet a table short of its rows: only the count saw it.
  bool RowsMissingQuietly() const {
    return RanCleanly() && !folderIncomplete && rows.verdict == RowVerdict::kRowsMissing;
  }
  // --batch's exit status: 0 succeeded, 3 rows missing quietly, 1 otherwise.
  int ExitCode() const;
};

QStringList SummaryLines(const RunSummary& summary);

// "succeeded", "rowsMissing", "partial" or "failed", as the summary's last line says.
QString OutcomeName(const RunSummary& summary);
