/*
 * Turns each line of the bulk load list into a BulkLoad through ReadLine, then keeps it only if
 * StandsForRunOfScripts finds its scripts side by side in the run list.
 */
#include "BulkLoadList.h"

#include <QFile>

#include <optional>

#include "ScriptList.h"
#include "recovered_folder/folder_names.h"

namespace {

// The replaced scripts must follow one another in the run list, so that the
// load takes their place exactly.
bool StandsForRunOfScripts(const BulkLoad& load, const QStringList& scripts) {
  // ReadLine's three-field minimum ensures replaced is not empty, as first() needs. With scripts
  // a, b, c, the pair b, c matches from index 1, while a, c fails; a run past the end comes back
  // shorter and fails too.
  const qsizetype first = scripts.indexOf(load.replaced.first());
  return first >= 0 && scripts.mid(first, load.replaced.size()) == load.replaced;
}

std::optional<BulkLoad> ReadLine(QByteArray line) {
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  const QList<QByteArray> fields = line.split(recovered_folder::kBulkLoadSeparator);
  if (fields.size() < 3) return std::nullopt;
  BulkLoad load;
  load.script = QString::fromLocal8Bit(fields[0]);
  bool number = false;
  load.rows = fields[1].toLongLong(&number);
  if (!number || load.rows <= 0 || !IsPlainScriptName(load.script)) return std::nullopt;
  for (qsizetype i = 2; i < fields.size(); ++i) {
    load.replaced << QString::fromLocal8Bit(fields[i]);
    if (!IsPlainScriptName(load.replaced.last())) return std::nullopt;
  }
  return load;
}

}  // namespace

// scriptsFolder must end in a separator, since names are appended directly. A missing list gives
// no loads.
QList<BulkLoad> LoadBulkLoadList(const QString& scriptsFolder, const QStringList& scripts) {
  QList<BulkLoad> loads;
  QFile list(scriptsFolder + QString::fromLatin1(recovered_folder::kBulkLoadList));
  if (!list.open(QIODevice::ReadOnly)) return loads;
  while (!list.atEnd()) {
    const std::optional<BulkLoad> load = ReadLine(list.readLine());
    if (load && StandsForRunOfScripts(*load, scripts)) loads << *load;
  }
  return loads;
}

QString RowsFolder(const QString& scriptsFolder) {
  return scriptsFolder + QLatin1String(recovered_folder::kRowsFolder);
}
