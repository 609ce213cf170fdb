// The worker that runs the scripts one after another through the server's
// SQL tool. It runs on its own thread and tells the pages what happens only
// through signals, which reach them queued on the main thread.
#pragma once

#include <QFile>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <atomic>

#include "BulkLoadList.h"
#include "RunSummary.h"
#include "ServerInstall.h"

struct ScriptRun {
  QString scriptsFolder;  // ends in a separator
  ServerInstall server;
  QStringList scripts;
  QProcessEnvironment environment;
  // Loads that take the place of the scripts they stand for; each falls
  // back to its scripts when it fails.
  QList<BulkLoad> loads;
  // The folder lacks its completion marker: whatever the scripts do, the
  // rebuild is partial.
  bool folderIncomplete = false;
};

class ScriptRunner : public QObject {
  Q_OBJECT

 public:
  ScriptRunner(ScriptRun run, std::atomic<int>& stopFlag);

  // 0 after the last script, -1 when the stop flag ended the run early.
  int RunScripts();
  // Scripts that never reached the tool or its engine: refused names, a tool
  // that would not start, an engine that would not load.
  int ScriptsNotStarted() const { return notStarted_; }
  bool LogFileCreated() const { return logCreated_; }
  // Complete once RunScripts has returned.
  RunSummary Summary() const;

 signals:
  void runStarted(int scriptCount);
  // An empty line, then the lines of one script's messages; nothing for a
  // script that ran without a complaint.
  void messagesAdded(const QStringList& lines);
  void scriptFinished(int finished, int total);
  // A load took its rows in place of scripts: the line that says so.
  void rowsLoaded(const QString& line);
  void logFileFailed(const QString& scriptsFolder);
  void runCompleted();

 private:
  struct ToolRun {
    bool started = false;
    QString startError;
    QByteArray errors;
    bool crashed = false;
  };
  ToolRun RunTool(const QString& script);
  void RunIsql(const QString& script);
  // The number of scripts done when the load at the start of the rest of
  // the list took their place; 0 when none did.
  int RunLoad(int next);
  void DelayWrites();
  void VerifyRows(const QString& database);
  // vorl_exec.json; a report that cannot be written fails the run.
  void WriteReport();
  static void KeepPrivate(const QString& database);
  void ForceWrites();
  void ReportToolOutput(const QString& script, const QByteArray& errors, bool crashed);
  void Report(const QByteArray& text);
  void Log(const QByteArray& text);
  void List(const QStringList& lines);

  ScriptRun run_;
  std::atomic<int>& stopFlag_;
  QFile log_;
  std::atomic<bool> logCreated_{false};
  std::atomic<int> notStarted_{0};
  RunSummary summary_;
  QString newDatabase_;
  bool writesDelayed_ = false;
};
