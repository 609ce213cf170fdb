/*
 * Loads the recovery's JSON report into a plain structure, checking it on the way. The file is
 * tested first, then parsed, then its tables are read strictly and its left-out objects leniently.
 * The found flag is set last, so each early return hands back a report that holds only a problem
 * text.
 */
#include "RecoveredReport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

namespace {

// The engine's report of a large database stays far below this; more is no
// report of ours.
constexpr qint64 kLargestReport = 256LL * 1024 * 1024;

// A missing key gives an undefined value, which is no double, so absence is refused along with
// text and negative numbers.
bool IsCount(const QJsonValue& value) { return value.isDouble() && value.toDouble() >= 0; }

RecoveredReport Unusable(const QString& problem) {
  RecoveredReport report;
  report.problem = problem;
  return report;
}

// On false, the entries before the bad one are already in the report, so the caller must discard
// it.
bool ReadTables(const QJsonArray& entries, RecoveredReport& report) {
  for (const QJsonValue& entry : entries) {
    const QJsonObject table = entry.toObject();
    if (!table.value(QLatin1String("name")).isString() || !IsCount(table.value(QLatin1String("rows"))) ||
        !table.value(QLatin1String("written")).isBool())
      return false;
    report.tables << RecoveredTable{table.value(QLatin1String("name")).toString(),
                                    static_cast<qint64>(table.value(QLatin1String("rows")).toDouble()),
                                    table.value(QLatin1String("written")).toBool()};
  }
  return true;
}

void ReadLeftOut(const QJsonArray& entries, RecoveredReport& report) {
  for (const QJsonValue& entry : entries) {
    const QJsonObject kind = entry.toObject();
    // A missing or non-numeric count reads as 0, and the entry is then skipped below.
    const qint64 leftOut = static_cast<qint64>(kind.value(QLatin1String("leftOut")).toDouble());
    if (kind.value(QLatin1String("kind")).isString() && leftOut > 0)
      report.leftOut << LeftOutObjects{kind.value(QLatin1String("kind")).toString(), leftOut};
  }
}

}  // namespace

RecoveredReport ReadRecoveredReport(const QString& scriptsFolder) {
  const QString path = scriptsFolder + QString::fromLatin1(recovered_folder::kReport);
  const QFileInfo info(path);
  // exists() follows links, so a link to nothing looks absent; the second test sends it on to be
  // reported as unreadable instead.
  if (!info.exists() && !info.isSymLink()) return Unusable(QString::fromLatin1(WizardTexts::kNoRecoveryReport));
  QFile file(path);
  if (info.isSymLink() || !info.isFile() || info.size() > kLargestReport || !file.open(QIODevice::ReadOnly))
    return Unusable(QString::fromLatin1(WizardTexts::kRecoveryReportUnreadable).arg(path));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  // If the top level is not an object, this is an empty one, and the tables check below rejects
  // it.
  const QJsonObject root = document.object();
  RecoveredReport report;
  if (error.error != QJsonParseError::NoError || !root.value(QLatin1String("tables")).isArray() ||
      !ReadTables(root.value(QLatin1String("tables")).toArray(), report))
    return Unusable(QString::fromLatin1(WizardTexts::kRecoveryReportUnreadable).arg(path));
  ReadLeftOut(root.value(QLatin1String("objects")).toArray(), report);
  report.found = true;
  return report;
}
