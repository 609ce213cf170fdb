// The rows files a recovered folder may load its rows from instead of the
// INSERT scripts: bulkload.txt names, one per line and separated by tabs, a
// load script, the rows it takes and the scripts it stands for.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct BulkLoad {
  QString script;
  qint64 rows = 0;
  QStringList replaced;
};

// The loads of the folder that stand for consecutive scripts of the run
// list, every name a plain file name; a line that is anything else is no
// load (its scripts run as they are).
QList<BulkLoad> LoadBulkLoadList(const QString& scriptsFolder, const QStringList& scripts);

// The folder the load scripts name their rows files in.
QString RowsFolder(const QString& scriptsFolder);
