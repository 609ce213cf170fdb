#include "vorl_execApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTextStream>

#include "CompletionMarker.h"
#include "ExistingDatabase.h"
#include "IsqlCredentials.h"
#include "RunSummary.h"
#include "ScriptList.h"
#include "ScriptRunner.h"
#include "SecretInput.h"
#include "ServerDirectory.h"
#include "ServerPlatform.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"
#include "vorl_execDlg.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }

QString RunScriptIn(const QString& folder) { return folder + Text(recovered_folder::kRunScript); }

// The dialog's answer to a file that has the new database's name: true when
// it is gone and the run may make the database.
bool ReplaceInDialog(const QString& existing, bool replaceAsked) {
  if (!replaceAsked && QMessageBox::question(nullptr, Text("vorl_exec"),
                                             Text(WizardTexts::kAskReplaceDatabase).arg(existing),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return false;
  if (QFile::remove(existing)) return true;
  QMessageBox::critical(nullptr, Text("vorl_exec"), Text(WizardTexts::kCannotReplaceDatabase).arg(existing));
  return false;
}

// The dialog's answer to a folder without its completion marker: true when
// the user asked for it or agrees to rebuild what it holds.
bool RebuildIncompleteInDialog(const QString& folder, bool incompleteAsked) {
  return incompleteAsked || QMessageBox::question(nullptr, Text("vorl_exec"),
                                                  Text(WizardTexts::kAskRebuildIncomplete).arg(folder),
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

Cvorl_execApp::Cvorl_execApp(const QStringList& arguments, const QString& programFolder)
    : arguments_(ParseWizardArguments(arguments)), commandLine_(arguments_.folder), programFolder_(programFolder) {}

int Cvorl_execApp::InitInstance() {
  if (!arguments_.error.isEmpty()) {
    QMessageBox::critical(nullptr, Text("vorl_exec"), arguments_.error + QLatin1Char('\n') + Text(WizardTexts::kUsage));
    return 2;
  }
  if (arguments_.passwordStdin) password_ = ReadSecretLine();
  if (!commandLine_.isEmpty()) {
    // The folder comes with its trailing separator; the run script is
    // looked for right after it, exactly as typed.
    scriptsFolder_ = commandLine_;
    if (!QFileInfo(RunScriptIn(scriptsFolder_)).isFile()) {
      QMessageBox::critical(nullptr, Text("vorl_exec"), Text(WizardTexts::kInvalidInputDirectory).arg(scriptsFolder_));
      return 1;
    }
  } else if (!ChooseRunScript()) {
    return 1;
  }

  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const ServerChoice choice = ChooseServer(arguments_.firebird, environment);
  server_ = choice.server;
  if (!server_.IsFound() && choice.namedFolder.isEmpty())
    server_ = ServerInFolder(ChooseServerDirectory(), ServerPlatform::DefaultSearchPlaces(environment));
  if (!server_.IsFound()) return 1;
  if (!server_.HasTool()) {
    QMessageBox::critical(nullptr, Text("vorl_exec"),
                          Text(WizardTexts::kCannotFindTool).arg(ServerPlatform::DefaultToolName(), server_.serverFolder));
    return 1;
  }
  const QString refusal = OdsRefusal(server_, ReadRecoveredOds(scriptsFolder_), scriptsFolder_);
  if (!refusal.isEmpty()) {
    QMessageBox::critical(nullptr, Text("vorl_exec"), refusal);
    return 1;
  }
  const bool incomplete = !IsMarkedComplete(scriptsFolder_);
  if (incomplete && !RebuildIncompleteInDialog(scriptsFolder_, arguments_.incomplete)) return 1;
  const QString existing = ExistingDatabase(scriptsFolder_);
  if (!existing.isEmpty() && !ReplaceInDialog(existing, arguments_.replaceDatabase)) return 1;

  if (!udf_.Install(server_, programFolder_, scriptsFolder_))
    QMessageBox::information(nullptr, Text("vorl_exec"), Text(WizardTexts::kCannotCopyUdf));
  scripts_ = LoadScriptList(RunScriptIn(scriptsFolder_));

  Cvorl_execDlg dialog({scriptsFolder_, server_, scripts_, ToolEnvironment(), ChooseLoads(), incomplete}, stopFlag_);
  dialog.exec();
  return 0;
}

bool Cvorl_execApp::ChooseRunScript() {
  if (QMessageBox::question(nullptr, Text(WizardTexts::kWarningTitle), Text(WizardTexts::kAskForRunScript),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return false;
  for (;;) {
    const QString picked = QFileDialog::getOpenFileName(nullptr, QString(), QString(), Text(WizardTexts::kRunScriptFilter));
    if (picked.isEmpty()) return false;
    if (QFileInfo(picked).isFile()) {
      scriptsFolder_ = picked.left(picked.lastIndexOf(ServerPlatform::Separator()) + 1);
      return true;
    }
  }
}

QList<BulkLoad> Cvorl_execApp::ChooseLoads() const {
  if (arguments_.insertScripts || !udf_.AllowsRowsFiles()) return {};
  return LoadBulkLoadList(scriptsFolder_, scripts_);
}

QProcessEnvironment Cvorl_execApp::ToolEnvironment() const {
  return WithCredentials(udf_.ChildEnvironment(), password_);
}

QString Cvorl_execApp::ChooseServerDirectory() {
  const QString folder = QFileDialog::getExistingDirectory(nullptr, ServerPlatform::ChooseServerTitle(), QDir::rootPath());
  if (folder.isEmpty()) return {};
  return folder.endsWith(ServerPlatform::Separator()) ? folder : folder + ServerPlatform::Separator();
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
  if (commandLine_.isEmpty()) {
    err << Text(WizardTexts::kUsage);
    return 1;
  }
  if (arguments_.passwordStdin) password_ = ReadSecretLine();
  scriptsFolder_ = commandLine_;
  if (!QFileInfo(RunScriptIn(scriptsFolder_)).isFile()) {
    err << Text(WizardTexts::kInvalidInputDirectory).arg(scriptsFolder_) << '\n';
    return 1;
  }
  const bool incomplete = !IsMarkedComplete(scriptsFolder_);
  if (incomplete && !arguments_.incomplete) {
    err << Text(WizardTexts::kFolderIncomplete).arg(scriptsFolder_) << '\n';
    return 1;
  }
  const ServerChoice choice = ChooseServer(arguments_.firebird, QProcessEnvironment::systemEnvironment());
  server_ = choice.server;
  const QString tools = ServerPlatform::ToolNames().join(QStringLiteral(" or "));
  if (!choice.namedFolder.isEmpty() && !server_.HasTool()) {
    err << Text(WizardTexts::kCannotFindTool).arg(tools, choice.namedFolder) << '\n';
    return 1;
  }
  if (!server_.IsFound()) {
    err << Text(WizardTexts::kCannotFindTool)
               .arg(tools, QStringLiteral("$%1/bin, /opt/firebird/bin or the PATH").arg(ServerPlatform::RootVariable()))
        << '\n';
    return 1;
  }
  const QString refusal = OdsRefusal(server_, ReadRecoveredOds(scriptsFolder_), scriptsFolder_);
  if (!refusal.isEmpty()) {
    err << refusal << '\n';
    return 1;
  }
  if (const QString existing = ExistingDatabase(scriptsFolder_); !existing.isEmpty()) {
    if (!arguments_.replaceDatabase) {
      err << Text(WizardTexts::kDatabaseExists).arg(existing) << '\n';
      return 1;
    }
    if (!QFile::remove(existing)) {
      err << Text(WizardTexts::kCannotReplaceDatabase).arg(existing) << '\n';
      return 1;
    }
    out << Text(WizardTexts::kDatabaseReplaced).arg(existing) << '\n';
  }
  if (!udf_.Install(server_, programFolder_, scriptsFolder_))
    out << Text(WizardTexts::kCannotCopyUdf) << '\n';
  scripts_ = LoadScriptList(RunScriptIn(scriptsFolder_));
  const QList<BulkLoad> loads = ChooseLoads();

  if (incomplete) out << Text(WizardTexts::kRebuildingIncomplete) << '\n';
  out << "Server tool: " << server_.ToolPath() << '\n';
  if (!server_.VersionText().isEmpty()) out << Text(WizardTexts::kServerVersion).arg(server_.VersionText()) << '\n';
  out << Text(WizardTexts::kScriptColumn) << '\t' << Text(WizardTexts::kSizeColumn) << '\n';
  for (const QString& script : scripts_) out << script << '\t' << ScriptSizeText(scriptsFolder_, script) << '\n';
  if (!loads.isEmpty()) {
    qsizetype replaced = 0;
    for (const BulkLoad& load : loads) replaced += load.replaced.size();
    out << Text(WizardTexts::kBulkLoadsUsed).arg(loads.size()).arg(replaced) << '\n';
  } else if (!arguments_.insertScripts && !udf_.AllowsRowsFiles() &&
             !LoadBulkLoadList(scriptsFolder_, scripts_).isEmpty()) {
    out << Text(udf_.RowsFolderRefused() ? WizardTexts::kRowsFolderNotCarried : WizardTexts::kBulkLoadsUnused) << '\n';
  }
  out.flush();

  ScriptRunner runner({scriptsFolder_, server_, scripts_, ToolEnvironment(), loads, incomplete}, stopFlag_);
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

  QThread* worker = QThread::create([&runner] { runner.RunScripts(); });
  QObject::connect(worker, &QThread::finished, QCoreApplication::instance(), &QCoreApplication::quit,
                   Qt::QueuedConnection);
  worker->start();
  QCoreApplication::exec();
  worker->wait();
  delete worker;
  // Whatever the worker reported last is still queued.
  QCoreApplication::sendPostedEvents();
  if (logFailed) return 1;

  out << Text(WizardTexts::kSeparatorLine) << '\n';
  const QString database = FindNewDatabase(scriptsFolder_);
  if (!database.isEmpty()) out << Text(WizardTexts::kDatabaseSavedAs) << scriptsFolder_ << database << '\n';
  if (runner.LogFileCreated()) out << Text(WizardTexts::kLogSavedAs).arg(scriptsFolder_) << '\n';
  const RunSummary summary = runner.Summary();
  for (const QString& line : SummaryLines(summary)) out << line << '\n';
  out.flush();
  if (runner.ScriptsNotStarted() > 0)
    err << runner.ScriptsNotStarted() << " of " << scripts_.size() << " scripts could not be run\n";
  return summary.Succeeded() ? 0 : 1;
}
