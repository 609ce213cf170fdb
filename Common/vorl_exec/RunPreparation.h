// Everything a rebuild settles before its first script, the same for the
// dialog and for --batch: the folder and its run script, whether its
// recovery finished, the server, whether that server takes the folder's
// version, a database already there under the new one's name, the function
// library, and the scripts and loads to run. Where the two modes differ (a
// question in the dialog, an option on the terminal) the voice answers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "BulkLoadList.h"
#include "ServerChoice.h"
#include "ServerInstall.h"
#include "UdfInstallation.h"

// How the preparation tells the user and asks: message boxes in the
// dialog, the terminal and the options in --batch.
class PreparationVoice {
 public:
  virtual ~PreparationVoice() = default;
  // A reason the run ends before any script.
  virtual void Refuse(const QString& message) = 0;
  // A note; the run goes on.
  virtual void Tell(const QString& message) = 0;
  // No folder was named: the folder of a run script the user picks, empty
  // when there is none.
  virtual QString PickFolder() = 0;
  // No server was found: a server folder the user picks, empty when the
  // user declines; nothing where no one can be asked.
  virtual std::optional<QString> PickServerFolder() = 0;
  // Whether to rebuild a folder whose recovery did not finish; asked says
  // whether --incomplete was given.
  virtual bool RebuildIncomplete(const QString& folder, bool asked) = 0;
  // Whether to replace the file that has the new database's name; asked
  // says whether --replace-database was given.
  virtual bool ReplaceDatabase(const QString& existing, bool asked) = 0;
  // The file was replaced.
  virtual void Replaced(const QString& existing) = 0;
};

struct PreparedRun {
  QString scriptsFolder;  // ends in a separator
  ServerInstall server;
  QStringList scripts;
  QList<BulkLoad> loads;  // those the run uses in place of scripts
  bool incomplete = false;
};

// The run, or the exit code when it ends before any script (the voice has
// said why). The library is installed into udf, which the run keeps.
std::optional<PreparedRun> PrepareRun(const WizardArguments& arguments, const QString& programFolder,
                                      PreparationVoice& voice, UdfInstallation& udf);

// The loads of the folder the run may use: none with --insert-scripts or
// where the library's root allows no rows files.
QList<BulkLoad> UsableLoads(const WizardArguments& arguments, const UdfInstallation& udf,
                            const QString& scriptsFolder, const QStringList& scripts);
