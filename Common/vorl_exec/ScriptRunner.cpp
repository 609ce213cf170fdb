#include "ScriptRunner.h"

#include <QFileInfo>
#include <QProcess>

#include "ForcedWrites.h"
#include "IsqlMessages.h"
#include "MessageLines.h"
#include "RebuildReport.h"
#include "RebuiltRows.h"
#include "RecoveredReport.h"
#include "ScriptList.h"
#include "StatementText.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

namespace {

// How the server's client library reports an engine plugin it could not load,
// e.g. Firebird 4's engine reached through a link.
const QByteArray kEngineLoadFailure = QByteArrayLiteral("Error loading plugin Engine");

}  // namespace

ScriptRunner::ScriptRunner(ScriptRun run, std::atomic<int>& stopFlag) : run_(std::move(run)), stopFlag_(stopFlag) {}

int ScriptRunner::RunScripts() {
  const int count = static_cast<int>(run_.scripts.size());
  summary_ = RunSummary{};
  summary_.scripts = count;
  emit runStarted(count);
  // Made by this run only where it was not there before it.
  const QString target = NewDatabasePath(run_.scriptsFolder);
  const bool targetThere = !target.isEmpty() && (QFileInfo::exists(target) || QFileInfo(target).isSymLink());

  log_.setFileName(run_.scriptsFolder + QString::fromLatin1(recovered_folder::kWizardLog));
  if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    stopFlag_ = 1;
    emit logFileFailed(run_.scriptsFolder);
  } else {
    logCreated_ = true;
  }

  for (int i = 0; i < count;) {
    if (stopFlag_) {
      ForceWrites();
      summary_.rows = UnverifiedRows(QString::fromLatin1(WizardTexts::kRunStopped));
      WriteReport();
      log_.close();
      return -1;
    }
    if (const int loaded = RunLoad(i)) {
      i += loaded;
    } else {
      RunIsql(run_.scripts[i]);
      if (run_.scripts[i] == QLatin1String(recovered_folder::kDatabaseScript)) {
        if (!targetThere) KeepPrivate(target);
        DelayWrites();
      }
      ++i;
    }
    emit scriptFinished(i, count);
  }
  ForceWrites();
  const QFileInfo made(target);
  summary_.databaseMade = !target.isEmpty() && !targetThere && made.isFile() && !made.isSymLink();
  VerifyRows(target);
  WriteReport();
  log_.close();
  emit runCompleted();
  return 0;
}

// The server makes a new database readable by its group, for a server
// process of another user; the rebuild's engine runs in isql itself, and the
// rows about to go in are the customer's.
void ScriptRunner::KeepPrivate(const QString& database) {
  const QFileInfo made(database);
  if (made.isFile() && !made.isSymLink()) QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A quiet run of every script is no proof that the rows went in: a server
// may drop them in ways isql never reports, so the new database is counted.
void ScriptRunner::VerifyRows(const QString& database) {
  const RecoveredReport report = ReadRecoveredReport(run_.scriptsFolder);
  summary_.leftOut = report.leftOut;
  if (!summary_.databaseMade) {
    summary_.rows = UnverifiedRows(QString::fromLatin1(WizardTexts::kNoDatabaseToVerify));
    return;
  }
  QByteArray toolErrors;
  summary_.rows = CheckRebuiltRows(run_.server, run_.environment, database, report, toolErrors);
  Log(toolErrors);
}

void ScriptRunner::WriteReport() {
  const RunSummary summary = Summary();
  summary_.reportFailed = !WriteRebuildReport(run_.scriptsFolder, summary, false);
  if (summary_.reportFailed)
    Report(QString::fromLatin1(WizardTexts::kCannotWriteRebuildReport).toLocal8Bit() + '\n');
}

RunSummary ScriptRunner::Summary() const {
  RunSummary summary = summary_;
  summary.scriptsNotRun = notStarted_;
  summary.folderIncomplete = run_.folderIncomplete;
  return summary;
}

ScriptRunner::ToolRun ScriptRunner::RunTool(const QString& script) {
  // The name goes to the tool as one argument of its own: no shell ever sees
  // it. -q: the notice isql gives on starting without a database is no part
  // of a script's work (every script connects or creates its own).
  QProcess tool;
  tool.setProgram(run_.server.ToolPath());
  tool.setArguments({QStringLiteral("-q"), QStringLiteral("-i"), script});
  tool.setWorkingDirectory(run_.scriptsFolder);
  tool.setProcessEnvironment(run_.environment);
  tool.setStandardInputFile(QProcess::nullDevice());
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.start();
  ToolRun run;
  if (!tool.waitForStarted(-1)) {
    run.startError = QString::fromLatin1(WizardTexts::kCannotStartTool).arg(tool.program(), tool.errorString());
    return run;
  }
  tool.waitForFinished(-1);
  run.started = true;
  run.errors = tool.readAllStandardError();
  run.crashed = tool.exitStatus() == QProcess::CrashExit;
  return run;
}

void ScriptRunner::RunIsql(const QString& script) {
  if (!IsPlainScriptName(script)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kScriptOutsideFolder).arg(script).toLocal8Bit() + '\n');
    return;
  }
  const ToolRun run = RunTool(script);
  if (!run.started) {
    ++notStarted_;
    Report(run.startError.toLocal8Bit() + '\n');
    return;
  }
  const QByteArray& errors = run.errors;
  ReportToolOutput(script, errors, run.crashed);
  // isql itself ran, but without an engine no statement of the script did:
  // the run must not end as if it had.
  if (errors.contains(kEngineLoadFailure)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kEngineNotLoaded).arg(script).toLocal8Bit() + '\n');
  }
}

void ScriptRunner::DelayWrites() {
  newDatabase_ = NewDatabasePath(run_.scriptsFolder);
  QByteArray output;
  writesDelayed_ = SetForcedWrites(run_.server, run_.environment, newDatabase_, false, output);
  Log(output);
}

// A database left with forced writes off would lose pages to a crash of the
// machine: they go on again however the run ends, and the messages say so
// when they cannot.
void ScriptRunner::ForceWrites() {
  if (!writesDelayed_) return;
  writesDelayed_ = false;
  QByteArray output;
  const bool set = SetForcedWrites(run_.server, run_.environment, newDatabase_, true, output);
  Log(output);
  if (!set) Report(QString::fromLatin1(WizardTexts::kForcedWritesNotRestored).arg(newDatabase_).toLocal8Bit() + '\n');
}

// A load either takes all its rows or none (its statement undoes itself and
// its external table goes either way), so a failed one leaves its scripts to
// run as if it had never been tried. The log keeps what the tool said.
int ScriptRunner::RunLoad(int next) {
  const QString& script = run_.scripts[next];
  for (const BulkLoad& load : run_.loads) {
    if (load.replaced.first() != script || run_.scripts.mid(next, load.replaced.size()) != load.replaced) continue;
    const ToolRun run = RunTool(load.script);
    Log(run.errors);
    const bool failed = !run.started || run.crashed || run.errors.contains(kEngineLoadFailure) ||
                        !ReadScriptMessages(SplitMessageLines(run.errors)).failures.isEmpty();
    if (!failed) {
      const QString loaded = QString::fromLatin1(WizardTexts::kBulkLoaded)
                                 .arg(QString::number(load.rows), load.script, load.replaced.first(),
                                      load.replaced.last());
      Log(loaded.toLocal8Bit() + '\n');
      emit rowsLoaded(loaded);
      return static_cast<int>(load.replaced.size());
    }
    Report(QString::fromLatin1(WizardTexts::kBulkLoadFailed)
               .arg(load.script, load.replaced.first(), load.replaced.last())
               .toLocal8Bit() +
           '\n');
    return 0;
  }
  return 0;
}

// The log keeps the tool's bytes as they came; the list and the summary get
// only what is not part of every rebuild's normal work.
void ScriptRunner::ReportToolOutput(const QString& script, const QByteArray& errors, bool crashed) {
  Log(errors);
  ScriptMessages messages = ReadScriptMessages(SplitMessageLines(errors));
  if (crashed) {
    const QString ended = QString::fromLatin1(WizardTexts::kToolEndedAbnormally).arg(script);
    Log(ended.toLocal8Bit() + '\n');
    messages.lines << ended;
    messages.failures << StatementFailure{ended};
  }
  List(messages.lines);
  if (messages.failures.isEmpty()) return;
  ScriptFailures failed{script, {}, messages.failures};
  for (const StatementFailure& failure : messages.failures) {
    const QString text = StatementText(run_.scriptsFolder + script, failure);
    QString named = text.isEmpty() ? failure.name : failure.name + QStringLiteral(": ") + text;
    // The summary says why each object is missing, not only which.
    if (!failure.reason.isEmpty()) named += QStringLiteral(" [") + failure.reason + QLatin1Char(']');
    failed.statements << named;
  }
  summary_.failures << failed;
}

void ScriptRunner::Report(const QByteArray& text) {
  Log(text);
  List(SplitMessageLines(text));
}

void ScriptRunner::Log(const QByteArray& text) {
  if (!log_.isOpen()) return;
  log_.write(text);
  log_.flush();
}

void ScriptRunner::List(const QStringList& lines) {
  if (!lines.isEmpty()) emit messagesAdded(QStringList{QString()} + lines);
}
