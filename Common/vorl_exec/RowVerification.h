// The rebuild checked against the recovery: every table the engine wrote
// must hold at least the rows its scripts carried.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "RecoveredReport.h"

struct TableCheck {
  QString name;
  qint64 expected = 0;
  // kRowsNotCounted: the table is missing or could not be counted.
  qint64 counted = 0;

  bool Holds() const { return counted >= expected; }
};

enum class RowVerdict {
  kOk,          // every table holds its rows
  kRowsMissing, // a table holds fewer, or is missing
  kUnverified,  // no usable report.json, or no database to count
};

struct RowVerification {
  RowVerdict verdict = RowVerdict::kUnverified;
  // Why the rows were not verified; empty when they were.
  QString unverifiedReason;
  QList<TableCheck> tables;

  QStringList ShortTables() const;
};

// The tables of the report whose scripts were written, in its order.
QStringList TablesToCount(const RecoveredReport& report);

// counts: one for each of TablesToCount(report), in that order.
RowVerification VerifyRows(const RecoveredReport& report, const QList<qint64>& counts);
RowVerification UnverifiedRows(const QString& reason);

// "ok", "rowsMissing", "unverified": the verdict as vorl_exec.json writes it.
QString VerdictName(RowVerdict verdict);

// The summary's lines about the rows: each short table, then the verdict.
QStringList VerificationLines(const RowVerification& verification);
