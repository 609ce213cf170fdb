/*
 * Runs the rebuild from parsed arguments to exit code, either in a window (InitInstance) or on the
 * terminal (RunBatch). Both hand PrepareRun a voice, which turns its questions and refusals into
 * message boxes or into printed lines, and both stop with 1 when it yields no run. PrepareRun also
 * fills udf_, from which ToolEnvironment builds the environment of the server's tool, so it has to
 * come first. RunBatch then drives a ScriptRunner on a worker thread, or leaves the work to
 * VerifyOnly, which only counts rows.
 */
#include "vorl_execApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTextStream>

#include <optional>

#include "ForcedWrites.h"
#include "IsqlCredentials.h"
#include "RebuildReport.h"
#include "RebuiltRows.h"
#include "RecoveredReport.h"
#include "RunPreparation.h"
#include "RunSummary.h"
#include "ScriptList.h"
#include "ScriptRunner.h"
#include "SecretInput.h"
#include "ServerPlatform.h"
#include "WizardTexts.h"
#include "vorl_execDlg.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }

// The dialog's voice: message boxes, and the file dialogs for what the
// command line did not name.
class DialogVoice : public PreparationVoice {
 public:
  void Refuse(const QString& message) override { QMessageBox::critical(nullptr, Text("vorl_exec"), message); }
  void Tell(const QString& message) override { QMessageBox::information(nullptr, Text("vorl_exec"), message); }

  // Returns the folder of the chosen file with its closing separator, or an empty string when the
  // user declines or cancels.
  QString PickFolder() override {
    if (QMessageBox::question(nullptr, Text(WizardTexts::kWarningTitle), Text(WizardTexts::kAskForRunScript),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return {};
    // Asks again until an existing file is picked; cancelling the dialog is the other way out.
    for (;;) {
      const QString picked =
          QFileDialog::getOpenFileName(nullptr, QString(), QString(), Text(WizardTexts::kRunScriptFilter));
      if (picked.isEmpty()) return {};
      // The + 1 keeps the separator: "/a/b/runme.bat" becomes "/a/b/".
      if (QFileInfo(picked).isFile()) return picked.left(picked.lastIndexOf(ServerPlatform::Separator()) + 1);
    }
  }

  std::optional<QString> PickServerFolder() override {
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, ServerPlatform::ChooseServerTitle(), QDir::rootPath());
    // A cancelled dialog gives an empty string and not nullopt, which is the answer of
    // TerminalVoice, where there is nobody to ask.
    if (folder.isEmpty()) return QString();
    return folder.endsWith(ServerPlatform::Separator()) ? folder : folder + ServerPlatform::Separator();
  }

  // An option on the command line counts as the answer, so the question appears only when asked is
  // false.
  bool RebuildIncomplete(const QString& folder, bool asked) override {
    return asked || Agrees(Text(WizardTexts::kAskRebuildIncomplete).arg(folder));
  }

  bool ReplaceDatabase(const QString& existing, bool asked) override {
    return asked || Agrees(Text(WizardTexts::kAskReplaceDatabase).arg(existing));
  }

  // Says nothing: the user has just agreed in a message box or gave the option.
  void Replaced(const QString&) override {}

 private:
  // A question whose answer is No unless the user says Yes.
  static bool Agrees(const QString& question) {
    return QMessageBox::question(nullptr, Text("vorl_exec"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }
};

// The terminal's voice: errors on standard error, notes on standard output,
// and the options as the only answers.
class TerminalVoice : public PreparationVoice {
 public:
  // Keeps references, so both streams have to outlive the voice.
  TerminalVoice(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}

  void Refuse(const QString& message) override { err_ << message << '\n'; }
  void Tell(const QString& message) override { out_ << message << '\n'; }
  // Without a folder on the command line there is nothing to run, so the usage text takes the
  // place of the question.
  QString PickFolder() override {
    err_ << Text(WizardTexts::kUsage);
    return {};
  }
  std::optional<QString> PickServerFolder() override { return std::nullopt; }
  // The option is the whole answer: without it the refusal is printed and the answer is no.
  // ReplaceDatabase works the same way.
  bool RebuildIncomplete(const QString& folder, bool asked) override {
    if (!asked) Refuse(Text(WizardTexts::kFolderIncomplete).arg(folder));
    return asked;
  }
  bool ReplaceDatabase(const QString& existing, bool asked) override {
    if (!asked) Refuse(Text(WizardTexts::kDatabaseExists).arg(existing));
    return asked;
  }
  void Replaced(const QString& existing) override { Tell(Text(WizardTexts::kDatabaseReplaced).arg(existing)); }

 private:
  QTextStream& out_;
  QTextStream& err_;
};

}  // namespace

// Only parses. A wrong argument stays in arguments_.error until InitInstance or RunBatch reports
// it, each in its own way.
Cvorl_execApp::Cvorl_execApp(const QStringList& arguments, const QString& programFolder)
    : arguments_(ParseWizardArguments(arguments)), programFolder_(programFolder) {}

// Returns 2 for arguments it cannot use, 1 when the preparation stops, and otherwise the dialog's
// own code.
int Cvorl_execApp::InitInstance() {
  if (!arguments_.error.isEmpty()) {
    QMessageBox::critical(nullptr, Text("vorl_exec"), arguments_.error + QLatin1Char('\n') + Text(WizardTexts::kUsage));
    return 2;
  }
  if (arguments_.verifyOnly) {
    QMessageBox::critical(nullptr, Text("vorl_exec"), Text(WizardTexts::kVerifyOnlyNeedsBatch));
    return 2;
  }
  if (arguments_.passwordStdin) password_ = ReadSecretLine();
  DialogVoice voice;
  const std::optional<PreparedRun> run = PrepareRun(arguments_, programFolder_, voice, udf_);
  if (!run) return 1;
  Cvorl_execDlg dialog({run->scriptsFolder, run->server, run->scripts, ToolEnvironment(), run->loads, run->incomplete},
                       stopFlag_);
  dialog.exec();
  return dialog.ExitCode();
}

// The environment can point into the private root, which is removed together with udf_. As a
// member, udf_ outlasts every tool started while the run lasts.
QProcessEnvironment Cvorl_execApp::ToolEnvironment() const {
  return WithCredentials(udf_.ChildEnvironment(), password_);
}

int Cvorl_execApp::RunBatch() {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (!arguments_.error.isEmpty()) {
    err << arguments_.error << '\n' << Text(WizardTexts::kUsage);
    return 2;
  }
  if (arguments_.help) {
    out << Text(WizardTexts::kUsage);
    return 0;
  }
  // Without a folder the run can only end in the usage text, so it does not wait for a password
  // first.
  if (arguments_.passwordStdin && !arguments_.folder.isEmpty()) password_ = ReadSecretLine();
  TerminalVoice voice(out, err);
  const std::optional<PreparedRun> run = PrepareRun(arguments_, programFolder_, voice, udf_);
  if (!run) return 1;
  const QString& scriptsFolder = run->scriptsFolder;
  const QStringList& scripts = run->scripts;
  // Leaves before the script list and the runner: from here on the two modes share nothing but the
  // prepared run.
  if (arguments_.verifyOnly) return VerifyOnly(*run, out, err);

  if (run->incomplete) out << Text(WizardTexts::kRebuildingIncomplete) << '\n';
  out << "Server tool: " << run->server.ToolPath() << '\n';
  if (!run->server.VersionText().isEmpty())
    out << Text(WizardTexts::kServerVersion).arg(run->server.VersionText()) << '\n';
  out << Text(WizardTexts::kScriptColumn) << '\t' << Text(WizardTexts::kSizeColumn) << '\n';
  for (const QString& script : scripts) out << script << '\t' << ScriptSizeText(scriptsFolder, script) << '\n';
  if (!run->loads.isEmpty()) {
    qsizetype replaced = 0;
    // One load can stand in for several scripts, so the scripts are added up apart from the number
    // of loads.
    for (const BulkLoad& load : run->loads) replaced += load.replaced.size();
    out << Text(WizardTexts::kBulkLoadsUsed).arg(run->loads.size()).arg(replaced) << '\n';
  } else if (!arguments_.insertScripts && !udf_.AllowsRowsFiles() &&
             !LoadBulkLoadList(scriptsFolder, scripts).isEmpty()) {
    out << Text(udf_.RowsFolderRefused() ? WizardTexts::kRowsFolderNotCarried : WizardTexts::kBulkLoadsUnused) << '\n';
  }
  // The list would otherwise sit in the buffer while the first script runs.
  out.flush();

  ScriptRunner runner({scriptsFolder, run->server, scripts, ToolEnvironment(), run->loads, run->incomplete}, stopFlag_);
  // Lives in this thread and serves as the context of the connections below. With queued delivery
  // their lambdas run in this thread's event loop, so the streams and logFailed are touched by one
  // thread only and need no lock.
  QObject printer;
  bool logFailed = false;
  QObject::connect(&runner, &ScriptRunner::messagesAdded, &printer, [&out](const QStringList& lines) {
    for (const QString& line : lines) out << line << '\n';
    out.flush();
  }, Qt::QueuedConnection);
  QObject::connect(&runner, &ScriptRunner::rowsLoaded, &printer, [&out](const QString& line) {
    out << line << '\n';
    out.flush();
  }, Qt::QueuedConnection);
  QObject::connect(&runner, &ScriptRunner::scriptFinished, &printer, [&out](int finished, int total) {
    out << Text(WizardTexts::kCommonProgressCount).arg(finished).arg(total) << '\n';
    out.flush();
  }, Qt::QueuedConnection);
  QObject::connect(&runner, &ScriptRunner::logFileFailed, &printer, [&err, &logFailed](const QString& folder) {
    logFailed = true;
    err << Text(WizardTexts::kCannotCreateLog).arg(folder) << '\n';
  }, Qt::QueuedConnection);

  // The runner object belongs to this thread, but its work runs in the new one; what it reports
  // comes back through the queued connections.
  QThread* worker = QThread::create([&runner] { runner.RunScripts(); });
  // Queued, so that a worker that ends before exec() has started still stops the loop: the quit
  // waits in the event queue, while a direct call at that point would have no effect.
  QObject::connect(worker, &QThread::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                   Qt::QueuedConnection);
  worker->start();
  QCoreApplication::exec();
  // finished is emitted shortly before the thread has really ended, and deleting a QThread that
  // still runs aborts the program.
  worker->wait();
  delete worker;
  // Whatever the worker reported last is still queued.
  QCoreApplication::sendPostedEvents();
  // Can be tested only now: the flag is set by a queued lambda, which may have run only in the
  // delivery just above.
  if (logFailed) return 1;

  out << Text(WizardTexts::kSeparatorLine) << '\n';
  const QString database = FindNewDatabase(scriptsFolder);
  if (!database.isEmpty()) out << Text(WizardTexts::kDatabaseSavedAs) << scriptsFolder << database << '\n';
  if (runner.LogFileCreated()) out << Text(WizardTexts::kLogSavedAs).arg(scriptsFolder) << '\n';
  // Read after the worker has been joined, so nothing changes the summary any more.
  const RunSummary summary = runner.Summary();
  for (const QString& line : SummaryLines(summary)) out << line << '\n';
  out.flush();
  // Goes to standard error, apart from the summary, so that it is seen even when the output is
  // sent to a file.
  if (runner.ScriptsNotStarted() > 0)
    err << runner.ScriptsNotStarted() << " of " << scripts.size() << " scripts could not be run\n";
  return summary.ExitCode();
}

// Counts the rows of a database that is already there and holds them against the recovery's
// report, without running a script. It returns 0 when they agree, 3 when rows are missing, and 1
// when it could not tell or could not write its report.
int Cvorl_execApp::VerifyOnly(const PreparedRun& run, QTextStream& out, QTextStream& err) {
  const QString& scriptsFolder = run.scriptsFolder;
  const QString database = NewDatabasePath(scriptsFolder);
  const QFileInfo info(database);
  // isFile() follows links, so a link to a database would pass it; the link is ruled out by a test
  // of its own.
  if (database.isEmpty() || info.isSymLink() || !info.isFile()) {
    err << Text(WizardTexts::kNothingToVerify).arg(scriptsFolder) << '\n';
    return 1;
  }
  out << Text(WizardTexts::kVerifyingOnly).arg(database) << '\n';
  RunSummary summary;
  // No runner fills this summary, so what the report needs is set by hand.
  summary.databaseMade = true;
  const RecoveredReport report = ReadRecoveredReport(scriptsFolder);
  summary.leftOut = report.leftOut;
  // The tool's complaints name tables of the file: they stay off the terminal.
  QByteArray toolErrors;
  summary.rows = CheckRebuiltRows(run.server, ToolEnvironment(), database, report, toolErrors);
  for (const QString& line : VerificationLines(summary.rows)) out << line << '\n';
  out.flush();
  // A report that cannot be written gives 1 even when every table holds its rows, since a script
  // that reads the report would find none from this run.
  if (!WriteRebuildReport(scriptsFolder, summary, true)) {
    err << Text(WizardTexts::kCannotWriteRebuildReport) << '\n';
    return 1;
  }
  // Has no default, so a compiler that checks enum switches can point here when a verdict is
  // added.
  switch (summary.rows.verdict) {
    case RowVerdict::kOk: return 0;
    case RowVerdict::kRowsMissing: return 3;
    case RowVerdict::kUnverified: break;
  }
  return 1;
}
