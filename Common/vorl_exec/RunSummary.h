// What a run came to: how many scripts reached the server, which statements
// failed in which script, and whether the rebuild can be trusted. The
// terminal and the dialog show the same lines at the end of a run.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct ScriptFailures {
  QString script;
  // Each failure's name, with the statement text where the script has it.
  QStringList statements;
};

struct RunSummary {
  int scripts = 0;
  int scriptsNotRun = 0;
  QList<ScriptFailures> failures;
  // database.sql made the new database in this run.
  bool databaseMade = false;
  // The recovered folder lacked its completion marker.
  bool folderIncomplete = false;

  int FailedStatements() const;
  // A run that ran no script or made no database did not rebuild anything,
  // however quiet the tool was.
  bool RanCleanly() const { return scripts > 0 && scriptsNotRun == 0 && failures.isEmpty() && databaseMade; }
  // One from an incomplete folder rebuilt only part, however cleanly it ran.
  bool Succeeded() const { return RanCleanly() && !folderIncomplete; }
};

QStringList SummaryLines(const RunSummary& summary);
