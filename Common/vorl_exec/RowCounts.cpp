#include "RowCounts.h"

#include <QProcess>

namespace {

// Each count comes back as "<place> <count>"; no other line of the output is
// two numbers alone.
QByteArray CountStatement(qsizetype place, const QString& table) {
  QByteArray name = table.toUtf8();
  name.replace('"', "\"\"");
  return "SELECT " + QByteArray::number(place) + ", COUNT(*) FROM \"" + name + "\";\n";
}

// A name with a zero byte, which no statement can carry, or one the report
// could not keep (bytes that were no UTF-8 became U+FFFD) names no table the
// scripts made. Any other character stands inside the quotes, line ends and
// tabs included, as it does in the scripts.
bool CanBeCounted(const QString& table) {
  for (const QChar c : table)
    if (c.isNull() || c == QChar::ReplacementCharacter) return false;
  return !table.isEmpty();
}

bool ReadNumber(const QByteArray& text, qint64& number) {
  bool ok = false;
  number = text.toLongLong(&ok);
  return ok && number >= 0;
}

}  // namespace

QByteArray RowCountStatements(const QStringList& tables) {
  // A dialect 1 database takes delimited identifiers from a dialect 3
  // client; the server warns, and counts.
  QByteArray statements = "SET SQL DIALECT 3;\nSET HEADING OFF;\nSET COUNT OFF;\nSET STATS OFF;\n";
  for (qsizetype i = 0; i < tables.size(); ++i)
    if (CanBeCounted(tables[i])) statements += CountStatement(i, tables[i]);
  return statements + "QUIT;\n";
}

QList<qint64> ReadRowCounts(const QByteArray& output, qsizetype tables) {
  QList<qint64> counts(tables, kRowsNotCounted);
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    qint64 place = 0;
    qint64 count = 0;
    if (fields.size() == 2 && ReadNumber(fields[0], place) && ReadNumber(fields[1], count) && place < tables &&
        counts[place] == kRowsNotCounted)
      counts[place] = count;
  }
  return counts;
}

RowCountRun CountRows(const ServerInstall& server, const QProcessEnvironment& environment, const QString& database,
                      const QStringList& tables) {
  // The database goes to the tool as one argument of its own, the
  // statements through its input: no shell and no script file sees a name.
  QProcess tool;
  tool.setProgram(server.ToolPath());
  tool.setArguments({QStringLiteral("-q"), database});
  tool.setProcessEnvironment(environment);
  tool.start();
  RowCountRun run;
  if (!tool.waitForStarted(-1)) {
    run.errors = tool.errorString().toLocal8Bit();
    run.counts = QList<qint64>(tables.size(), kRowsNotCounted);
    return run;
  }
  tool.write(RowCountStatements(tables));
  tool.closeWriteChannel();
  tool.waitForFinished(-1);
  run.toolRan = tool.exitStatus() == QProcess::NormalExit;
  run.errors = tool.readAllStandardError();
  run.counts = ReadRowCounts(tool.readAllStandardOutput(), tables.size());
  return run;
}
