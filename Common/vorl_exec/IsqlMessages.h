// What the server's SQL tool said about one script: the lines a user needs
// to read, and the statements that failed. isql writes only its complaints to
// its error output, so every line of it counts, a warning as a line to read
// but not as a failure: its statement did its work.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct StatementFailure {
  // isql's own "At line N in file X" or "After line N in file X"; for a
  // complaint without one, its first line.
  QString name;
  // The script line the failed statement starts on or, where comments or
  // blank lines precede it, after; 0 when isql names none.
  int statementLine = 0;
  // What the server said was wrong, e.g. "attempted update of read-only
  // column", without isql's framing; empty when isql named no location.
  QString reason = {};
};

struct ScriptMessages {
  QStringList lines;
  QList<StatementFailure> failures;
};

// lines: the tool's error output cut into list lines.
ScriptMessages ReadScriptMessages(const QStringList& lines);
