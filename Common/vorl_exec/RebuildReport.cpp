/*
 * Turns the summary of a run into an indented JSON document and saves it in the scripts folder.
 * Small helpers each build one array from the summary, and the text function joins them with the
 * verdicts and script counts. Writing is kept apart from building, so the text can be had without
 * touching the disk. The verifyOnly flag changes the mode and the source of the overall verdict,
 * while the other fields are filled the same way.
 */
#include "RebuildReport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "RowCounts.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

namespace {

// Changes with any change of the report's meaning.
constexpr int kSchemaVersion = 1;

QJsonArray FailedStatements(const RunSummary& summary) {
  QJsonArray statements;
  for (const ScriptFailures& script : summary.failures) {
    for (qsizetype i = 0; i < script.causes.size(); ++i) {
      const StatementFailure& cause = script.causes[i];
      // One entry for each cause. The two lists are matched by index, and statements may be the
      // shorter one: with three causes and two statements, the third entry shows the cause's name
      // instead of its SQL. The message likewise falls back to the name when there is no reason.
      statements.append(QJsonObject{
          {QStringLiteral("script"), script.script},
          {QStringLiteral("line"), cause.statementLine},
          {QStringLiteral("message"), cause.reason.isEmpty() ? cause.name : cause.reason},
          {QStringLiteral("statement"), i < script.statements.size() ? script.statements[i] : cause.name}});
    }
  }
  return statements;
}

QJsonArray ObjectsLeftOut(const RunSummary& summary) {
  QJsonArray kinds;
  for (const LeftOutObjects& kind : summary.leftOut)
    kinds.append(QJsonObject{{QStringLiteral("kind"), kind.kind}, {QStringLiteral("count"), kind.count}});
  return kinds;
}

QJsonArray Tables(const RowVerification& rows) {
  QJsonArray tables;
  for (const TableCheck& table : rows.tables) {
    // A table that was not counted gets JSON null, so a reader cannot take the internal marker for
    // a real number of rows.
    const QJsonValue counted = table.counted == kRowsNotCounted ? QJsonValue() : QJsonValue(table.counted);
    tables.append(QJsonObject{{QStringLiteral("name"), table.name},
                              {QStringLiteral("expectedRows"), table.expected},
                              {QStringLiteral("countedRows"), counted},
                              {QStringLiteral("holds"), table.Holds()}});
  }
  return tables;
}

// A check alone ran no script: its outcome is the rows' alone.
QString VerifiedOutcome(const RowVerification& rows) {
  switch (rows.verdict) {
    case RowVerdict::kOk: return QStringLiteral("succeeded");
    case RowVerdict::kRowsMissing: return QStringLiteral("rowsMissing");
    // An unverified result leaves the switch and is reported as failed, since nothing showed that
    // the rows are there.
    case RowVerdict::kUnverified: break;
  }
  return QStringLiteral("failed");
}

}  // namespace

QByteArray RebuildReportText(const RunSummary& summary, bool verifyOnly) {
  QJsonObject rows{{QStringLiteral("verdict"), VerdictName(summary.rows.verdict)},
                   {QStringLiteral("tables"), Tables(summary.rows)}};
  // The reason is present only with the unverified verdict, so readers must treat the key as
  // optional.
  if (summary.rows.verdict == RowVerdict::kUnverified)
    rows.insert(QStringLiteral("unverifiedReason"), summary.rows.unverifiedReason);
  const QJsonObject report{
      {QStringLiteral("schemaVersion"), kSchemaVersion},
      {QStringLiteral("program"), QJsonObject{{QStringLiteral("name"), QStringLiteral("vorl_exec")},
                                              {QStringLiteral("version"), QString::fromLatin1(WizardTexts::kProgramVersion)}}},
      {QStringLiteral("mode"), verifyOnly ? QStringLiteral("verifyOnly") : QStringLiteral("rebuild")},
      {QStringLiteral("verdict"), verifyOnly ? VerifiedOutcome(summary.rows) : OutcomeName(summary)},
      {QStringLiteral("scripts"), QJsonObject{{QStringLiteral("total"), summary.scripts},
                                              {QStringLiteral("notRun"), summary.scriptsNotRun}}},
      {QStringLiteral("databaseMade"), summary.databaseMade},
      {QStringLiteral("folderIncomplete"), summary.folderIncomplete},
      {QStringLiteral("failedStatements"), FailedStatements(summary)},
      {QStringLiteral("objectsLeftOut"), ObjectsLeftOut(summary)},
      {QStringLiteral("rows"), rows}};
  // QJsonObject keeps its keys sorted, so the order in the text is alphabetical and not the order
  // of the list above.
  return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

bool WriteRebuildReport(const QString& scriptsFolder, const RunSummary& summary, bool verifyOnly) {
  const QString path = scriptsFolder + QString::fromLatin1(recovered_folder::kRebuildReport);
  // QSaveFile writes a link's target: a link of this name goes first.
  if (QFileInfo(path).isSymLink() && !QFile::remove(path)) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = RebuildReportText(summary, verifyOnly);
  // A short write skips the commit; QSaveFile then drops its temporary file when it is destroyed,
  // and a regular report from an earlier run stays as it was.
  return file.write(text) == text.size() && file.commit();
}
