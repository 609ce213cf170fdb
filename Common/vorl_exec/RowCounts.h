// The rows each table of the rebuilt database holds, counted by the server
// in one session of its SQL tool. Table names come from the damaged file, so
// each goes into its statement as a delimited identifier with its quotes
// doubled, and none comes back: the output names each count by the table's
// place in the list alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "ServerInstall.h"

// A count the server did not give: the table is missing or refused the count.
inline constexpr qint64 kRowsNotCounted = -1;

// The tool's input: one SELECT COUNT(*) per table, tagged with its place;
// none for a name with a zero byte or one the report could not keep.
QByteArray RowCountStatements(const QStringList& tables);

// The count of each table in the tool's output, kRowsNotCounted where it has none.
QList<qint64> ReadRowCounts(const QByteArray& output, qsizetype tables);

struct RowCountRun {
  QList<qint64> counts;
  // What the tool wrote to its error output (a table it does not know, ...).
  QByteArray errors;
  bool toolRan = false;
};

RowCountRun CountRows(const ServerInstall& server, const QProcessEnvironment& environment, const QString& database,
                      const QStringList& tables);
