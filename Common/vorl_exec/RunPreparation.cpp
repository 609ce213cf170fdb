#include "RunPreparation.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "CompletionMarker.h"
#include "ExistingDatabase.h"
#include "ScriptList.h"
#include "ServerDirectory.h"
#include "ServerPlatform.h"
#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }

QString RunScriptIn(const QString& folder) { return folder + Text(recovered_folder::kRunScript); }

// The folder the run script lies in, as typed (with its trailing separator)
// or picked; empty when there is none.
QString FindFolder(const WizardArguments& arguments, PreparationVoice& voice) {
  if (arguments.folder.isEmpty()) return voice.PickFolder();
  if (!QFileInfo(RunScriptIn(arguments.folder)).isFile()) {
    voice.Refuse(Text(WizardTexts::kInvalidInputDirectory).arg(arguments.folder));
    return {};
  }
  return arguments.folder;
}

// The server that runs the scripts; one without its tool when none can be
// used. named says whether the user named or picked it.
ServerInstall FindServer(const WizardArguments& arguments, PreparationVoice& voice, bool& named) {
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const ServerChoice choice = ChooseServer(arguments.firebird, environment);
  ServerInstall server = choice.server;
  QString picked;
  if (!server.IsFound() && choice.namedFolder.isEmpty()) {
    const std::optional<QString> answer = voice.PickServerFolder();
    // A user who declines to pick knows why the run ends.
    if (answer && answer->isEmpty()) return {};
    if (answer) {
      picked = *answer;
      server = ServerInFolder(picked, ServerPlatform::DefaultSearchPlaces(environment));
    }
  }
  named = !choice.namedFolder.isEmpty() || !picked.isEmpty();
  if (server.HasTool()) return server;
  QString searched = choice.namedFolder;
  if (searched.isEmpty()) searched = server.IsFound() ? server.serverFolder : picked;
  if (searched.isEmpty())
    searched = QStringLiteral("$%1/bin, /opt/firebird/bin or the PATH").arg(ServerPlatform::RootVariable());
  const QString tools = ServerPlatform::ToolNames().join(QStringLiteral(" or "));
  voice.Refuse(Text(WizardTexts::kCannotFindTool).arg(tools, searched));
  return {};
}

// False when a file with the new database's name stays.
bool ClearNewDatabaseName(const WizardArguments& arguments, const QString& folder, PreparationVoice& voice) {
  const QString existing = ExistingDatabase(folder);
  if (existing.isEmpty()) return true;
  if (!voice.ReplaceDatabase(existing, arguments.replaceDatabase)) return false;
  if (!QFile::remove(existing)) {
    voice.Refuse(Text(WizardTexts::kCannotReplaceDatabase).arg(existing));
    return false;
  }
  voice.Replaced(existing);
  return true;
}

}  // namespace

std::optional<PreparedRun> PrepareRun(const WizardArguments& arguments, const QString& programFolder,
                                      PreparationVoice& voice, UdfInstallation& udf) {
  PreparedRun run;
  run.scriptsFolder = FindFolder(arguments, voice);
  if (run.scriptsFolder.isEmpty()) return std::nullopt;
  run.incomplete = !IsMarkedComplete(run.scriptsFolder);
  // A check of a database already rebuilt runs no script of the folder.
  if (run.incomplete && !arguments.verifyOnly && !voice.RebuildIncomplete(run.scriptsFolder, arguments.incomplete)) {
    return std::nullopt;
  }
  bool serverNamed = false;
  run.server = FindServer(arguments, voice, serverNamed);
  if (!run.server.HasTool()) return std::nullopt;
  const RecoveredOds ods = ReadRecoveredOds(run.scriptsFolder);
  const QString refusal = OdsRefusal(run.server, serverNamed, ods, run.scriptsFolder);
  if (!refusal.isEmpty()) {
    voice.Refuse(refusal);
    return std::nullopt;
  }
  if (IsDowngrade(run.server, ods))
    voice.Tell(Text(WizardTexts::kDowngrade).arg(QStringLiteral("%1.%2").arg(ods.major).arg(ods.minor),
                                                 run.server.VersionText()));
  // The check of --verify-only counts in the same private root as a
  // rebuild's, where the scripts would have run.
  if (!arguments.verifyOnly && !ClearNewDatabaseName(arguments, run.scriptsFolder, voice)) return std::nullopt;
  if (!udf.Install(run.server, programFolder, run.scriptsFolder)) voice.Tell(Text(WizardTexts::kCannotCopyUdf));
  if (arguments.verifyOnly) return run;
  run.scripts = LoadScriptList(RunScriptIn(run.scriptsFolder));
  run.loads = UsableLoads(arguments, udf, run.scriptsFolder, run.scripts);
  return run;
}

QList<BulkLoad> UsableLoads(const WizardArguments& arguments, const UdfInstallation& udf,
                            const QString& scriptsFolder, const QStringList& scripts) {
  if (arguments.insertScripts || !udf.AllowsRowsFiles()) return {};
  return LoadBulkLoadList(scriptsFolder, scripts);
}
