/*
 * Turns the state of a run into its exit code, its outcome name and the lines that close it. All
 * three ask the predicates of RunSummary in the same order, full success before quietly missing
 * rows, so that the terminal, the report and the exit status agree.
 */
#include "RunSummary.h"

#include "WizardTexts.h"

namespace {

// A table whose every row failed would bury the summary: the rest are in
// the list above and in the log.
constexpr int kStatementsNamedPerScript = 10;

QString Text(const char* text) { return QString::fromLatin1(text); }

}  // namespace

int RunSummary::FailedStatements() const {
  int count = 0;
  for (const ScriptFailures& script : failures) count += static_cast<int>(script.statements.size());
  return count;
}

int RunSummary::ExitCode() const {
  if (Succeeded()) return 0;
  // Partial and failed runs share the 1; only OutcomeName and the last summary line tell them
  // apart.
  return RowsMissingQuietly() ? 3 : 1;
}

QString OutcomeName(const RunSummary& summary) {
  if (summary.Succeeded()) return QStringLiteral("succeeded");
  if (summary.RowsMissingQuietly()) return QStringLiteral("rowsMissing");
  // Only an incomplete folder gets here: a clean run of a complete one has either succeeded or
  // quietly missed rows. Moving this test up would hide both of those.
  if (summary.RanCleanly()) return QStringLiteral("partial");
  return QStringLiteral("failed");
}

QStringList SummaryLines(const RunSummary& summary) {
  // With 12 scripts of which 2 never ran, the first two numbers are 10 and 12.
  QStringList lines{Text(WizardTexts::kSummaryCounts)
                        .arg(summary.scripts - summary.scriptsNotRun)
                        .arg(summary.scripts)
                        .arg(summary.FailedStatements())};
  for (const ScriptFailures& script : summary.failures) {
    lines << Text(WizardTexts::kSummaryScript).arg(script.script, QString::number(script.statements.size()));
    for (const QString& statement : script.statements.mid(0, kStatementsNamedPerScript))
      lines << Text(WizardTexts::kSummaryStatement).arg(statement);
    // With 13 failed statements, ten are named and this line counts the other 3.
    if (script.statements.size() > kStatementsNamedPerScript)
      lines << Text(WizardTexts::kSummaryMoreStatements).arg(script.statements.size() - kStatementsNamedPerScript);
  }
  if (summary.scripts == 0) lines << Text(WizardTexts::kNoScriptsRun);
  else if (!summary.databaseMade) lines << Text(WizardTexts::kNoDatabaseMade);
  if (summary.databaseMade) lines << VerificationLines(summary.rows);
  if (summary.reportFailed) lines << Text(WizardTexts::kCannotWriteRebuildReport);
  if (summary.Succeeded()) lines << Text(WizardTexts::kRebuildSucceeded);
  else if (summary.RowsMissingQuietly())
    lines << Text(WizardTexts::kRebuildRowsMissing).arg(summary.rows.ShortTables().size());
  else if (summary.RanCleanly()) lines << Text(WizardTexts::kRebuildPartial);
  else lines << Text(WizardTexts::kRebuildFailed);
  return lines;
}
