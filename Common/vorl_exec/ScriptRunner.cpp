#include "ScriptRunner.h"

#include <QProcess>

#include "IsqlMessages.h"
#include "MessageLines.h"
#include "ScriptList.h"
#include "StatementText.h"
#include "WizardTexts.h"

namespace {

// How the server's client library reports an engine plugin it could not load,
// e.g. Firebird 4's engine reached through a link.
const QByteArray kEngineLoadFailure = QByteArrayLiteral("Error loading plugin Engine");

}  // namespace

ScriptRunner::ScriptRunner(ScriptRun run, std::atomic<int>& stopFlag) : run_(std::move(run)), stopFlag_(stopFlag) {}

int ScriptRunner::RunScripts() {
  const int count = static_cast<int>(run_.scripts.size());
  summary_ = {count, 0, {}};
  emit runStarted(count);

  log_.setFileName(run_.scriptsFolder + QString::fromLatin1(WizardTexts::kLogFileName));
  if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    stopFlag_ = 1;
    emit logFileFailed(run_.scriptsFolder);
  } else {
    logCreated_ = true;
  }

  for (int i = 0; i < count; ++i) {
    if (stopFlag_) {
      log_.close();
      return -1;
    }
    RunIsql(run_.scripts[i]);
    emit scriptFinished(i + 1, count);
  }
  log_.close();
  emit runCompleted();
  return 0;
}

RunSummary ScriptRunner::Summary() const {
  RunSummary summary = summary_;
  summary.scriptsNotRun = notStarted_;
  return summary;
}

void ScriptRunner::RunIsql(const QString& script) {
  if (!IsPlainScriptName(script)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kScriptOutsideFolder).arg(script).toLocal8Bit() + '\n');
    return;
  }
  // The name goes to the tool as one argument of its own: no shell ever sees it.
  QProcess tool;
  tool.setProgram(run_.server.ToolPath());
  tool.setArguments({QStringLiteral("-i"), script});
  tool.setWorkingDirectory(run_.scriptsFolder);
  tool.setProcessEnvironment(run_.environment);
  tool.setStandardInputFile(QProcess::nullDevice());
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.start();
  if (!tool.waitForStarted(-1)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kCannotStartTool).arg(tool.program(), tool.errorString()).toLocal8Bit() +
           '\n');
    return;
  }
  tool.waitForFinished(-1);
  const QByteArray errors = tool.readAllStandardError();
  ReportToolOutput(script, errors, tool.exitStatus() == QProcess::CrashExit);
  // isql itself ran, but without an engine no statement of the script did:
  // the run must not end as if it had.
  if (errors.contains(kEngineLoadFailure)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kEngineNotLoaded).arg(script).toLocal8Bit() + '\n');
  }
}

// The log keeps the tool's bytes as they came; the list and the summary get
// only what is not part of every rebuild's normal work.
void ScriptRunner::ReportToolOutput(const QString& script, const QByteArray& errors, bool crashed) {
  Log(errors);
  ScriptMessages messages =
      ReadScriptMessages(SplitMessageLines(errors), script == QLatin1String(WizardTexts::kDatabaseScriptName));
  if (crashed) {
    const QString ended = QString::fromLatin1(WizardTexts::kToolEndedAbnormally).arg(script);
    Log(ended.toLocal8Bit() + '\n');
    messages.lines << ended;
    messages.failures << StatementFailure{ended};
  }
  List(messages.lines);
  if (messages.failures.isEmpty()) return;
  ScriptFailures failed{script, {}};
  for (const StatementFailure& failure : messages.failures) {
    const QString text = StatementText(run_.scriptsFolder + script, failure);
    failed.statements << (text.isEmpty() ? failure.name : failure.name + QStringLiteral(": ") + text);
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
