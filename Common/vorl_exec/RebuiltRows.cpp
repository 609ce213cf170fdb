#include "RebuiltRows.h"

#include "RowCounts.h"
#include "WizardTexts.h"

RowVerification CheckRebuiltRows(const ServerInstall& server, const QProcessEnvironment& environment,
                                 const QString& database, const RecoveredReport& report, QByteArray& toolErrors) {
  if (!report.found) return UnverifiedRows(report.problem);
  const QStringList tables = TablesToCount(report);
  if (tables.isEmpty()) return VerifyRows(report, {});
  const RowCountRun run = CountRows(server, environment, database, tables);
  toolErrors = run.errors;
  // A tool that ended abnormally may have counted only some tables; those it
  // did not reach would read as missing rows that are not.
  if (!run.toolRan) return UnverifiedRows(QString::fromLatin1(WizardTexts::kCountingFailed));
  return VerifyRows(report, run.counts);
}
