#include "ScriptRunner.h"

#include <QProcess>

#include "MessageLines.h"
#include "ScriptList.h"
#include "WizardTexts.h"

namespace {

// How the server's client library reports an engine plugin it could not load,
// e.g. Firebird 4's engine reached through a link.
const QByteArray kEngineLoadFailure = QByteArrayLiteral("Error loading plugin Engine");

}  // namespace

ScriptRunner::ScriptRunner(ScriptRun run, std::atomic<int>& stopFlag) : run_(std::move(run)), stopFlag_(stopFlag) {}

int ScriptRunner::RunScripts() {
  const int count = static_cast<int>(run_.scripts.size());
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
  Report(errors);
  // isql itself ran, but without an engine no statement of the script did:
  // the run must not end as if it had.
  if (errors.contains(kEngineLoadFailure)) {
    ++notStarted_;
    Report(QString::fromLatin1(WizardTexts::kEngineNotLoaded).arg(script).toLocal8Bit() + '\n');
  }
}

void ScriptRunner::Report(const QByteArray& text) {
  if (log_.isOpen()) {
    log_.write(text);
    log_.flush();
  }
  if (text.isEmpty()) return;
  emit messagesAdded(QStringList{QString()} + SplitMessageLines(text));
}
