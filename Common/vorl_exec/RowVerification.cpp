/*
 * Pairs the row numbers of the recovery report with the counts the server gave, and turns the
 * result into a verdict, the verdict's name and lines for the summary. The pairing goes by
 * position alone: TablesToCount fixes the order of the counting, and VerifyRows walks the same
 * report by the same rule. VerificationLines reads the finished result, whether VerifyRows or
 * UnverifiedRows made it.
 */
#include "RowVerification.h"

#include "RowCounts.h"
#include "WizardTexts.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }

// A name from the file, shown on one line: its control characters as
// escapes, so that no name starts a line of the summary of its own.
QString Shown(const QString& name) {
  QString shown;
  for (const QChar c : name) {
    // A line feed in a name comes out as the four characters \x0a; the width of 2 keeps the
    // leading zero.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else shown += c;
  }
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

}  // namespace

QStringList RowVerification::ShortTables() const {
  QStringList names;
  for (const TableCheck& table : tables)
    if (!table.Holds()) names << table.name;
  return names;
}

QStringList TablesToCount(const RecoveredReport& report) {
  QStringList names;
  for (const RecoveredTable& table : report.tables)
    if (table.written) names << table.name;
  return names;
}

RowVerification VerifyRows(const RecoveredReport& report, const QList<qint64>& counts) {
  RowVerification verification;
  // A report with no written table therefore stays at kOk. One short table changes the verdict,
  // and no later table sets it back.
  verification.verdict = RowVerdict::kOk;
  qsizetype next = 0;
  for (const RecoveredTable& table : report.tables) {
    // This skip must match the filter in TablesToCount, since counts holds no entry for an
    // unwritten table. With A written, B not, C written and counts of 5 and 7, C gets 7.
    if (!table.written) continue;
    // A list that ends early leaves the remaining tables at -1, which fails Holds() even where 0
    // rows are expected.
    const qint64 counted = next < counts.size() ? counts[next] : kRowsNotCounted;
    ++next;
    verification.tables << TableCheck{table.name, table.rows, counted};
    if (!verification.tables.last().Holds()) verification.verdict = RowVerdict::kRowsMissing;
  }
  return verification;
}

RowVerification UnverifiedRows(const QString& reason) {
  // The verdict stays at the struct's default, kUnverified; the reason is what makes
  // VerificationLines speak of it.
  RowVerification verification;
  verification.unverifiedReason = reason;
  return verification;
}

QString VerdictName(RowVerdict verdict) {
  switch (verdict) {
    case RowVerdict::kOk: return QStringLiteral("ok");
    case RowVerdict::kRowsMissing: return QStringLiteral("rowsMissing");
    case RowVerdict::kUnverified: break;
  }
  return QStringLiteral("unverified");
}

QStringList VerificationLines(const RowVerification& verification) {
  // No reason: no check was asked for (the runner gives one whenever it
  // could not count).
  if (verification.verdict == RowVerdict::kUnverified && verification.unverifiedReason.isEmpty()) return {};
  if (verification.verdict == RowVerdict::kUnverified)
    return {Text(WizardTexts::kRowsNotVerified).arg(verification.unverifiedReason)};
  QStringList lines;
  for (const TableCheck& table : verification.tables) {
    if (table.Holds()) continue;
    if (table.counted == kRowsNotCounted)
      lines << Text(WizardTexts::kTableNotCounted).arg(Shown(table.name)).arg(table.expected);
    else
      lines << Text(WizardTexts::kTableShort).arg(Shown(table.name)).arg(table.expected).arg(table.counted);
  }
  if (verification.verdict == RowVerdict::kOk)
    lines << Text(WizardTexts::kRowsVerified).arg(verification.tables.size());
  else
    lines << Text(WizardTexts::kRowsMissing).arg(verification.ShortTables().size()).arg(verification.tables.size());
  return lines;
}
