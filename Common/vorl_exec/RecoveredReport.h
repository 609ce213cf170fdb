// What the engine's report.json says the recovered folder holds: the rows
// each table's scripts carry, which the rebuilt database must hold again,
// and the objects the engine left out of the scripts.
#pragma once

#include <QList>
#include <QString>

struct RecoveredTable {
  QString name;
  qint64 rows = 0;
  // False when the engine wrote no scripts for it: nothing to count.
  bool written = true;
};

struct LeftOutObjects {
  QString kind;  // "tables", "indices", ... as the report names them
  qint64 count = 0;
};

struct RecoveredReport {
  // False for a folder of an older engine, or a report that cannot be read;
  // problem says which.
  bool found = false;
  QString problem;
  QList<RecoveredTable> tables;
  QList<LeftOutObjects> leftOut;
};

// report.json of the folder (ends in a separator). The report comes from a
// hostile file through the engine: anything not of the documented form
// makes it unusable rather than half read.
RecoveredReport ReadRecoveredReport(const QString& scriptsFolder);
