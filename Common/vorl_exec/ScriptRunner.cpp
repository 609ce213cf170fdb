#include "ScriptRunner.h"

#include <QProcess>

#include "MessageLines.h"
#include "ScriptList.h"
#include "WizardTexts.h"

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
  Report(tool.readAllStandardError());
}

void ScriptRunner::Report(const QByteArray& text) {
  if (log_.isOpen()) {
    log_.write(text);
    log_.flush();
  }
  if (text.isEmpty()) return;
  emit messagesAdded(QStringList{QString()} + SplitMessageLines(text));
}
