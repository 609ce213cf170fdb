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

  int FailedStatements() const;
  bool Succeeded() const { return scriptsNotRun == 0 && failures.isEmpty(); }
};

QStringList SummaryLines(const RunSummary& summary);
