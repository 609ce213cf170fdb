// Puts the function library where the server loads it from.
//
// The library goes into a private root made for the run and nowhere else:
// left in a server's own function folder it would let any database on that
// server read blob data files, and a server's files are not ours to change.
// The private root holds the server's configuration, plugins and messages,
// with the library in the private function folder and a configuration that
// allows exactly that folder; beside the library a file names the recovered
// folder and the blob folder its run recorded, the only ones its file
// functions read. The same library is also the
// UDR module that loads arrays, placed in a module folder of the root that
// the root's plugins.conf names; character sets and plugins are copied in.
// The root goes when the installation does, whatever the run's outcome.
#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "ServerInstall.h"

class UdfInstallation {
 public:
  // True when the library was placed in a private root. Its file functions
  // read under recoveredFolder (as given and without links) and the blob
  // folder recorded there only, and the
  // server reads external files in the folder's rows folder, when a folder
  // is given and its path can be written into the configuration.
  bool Install(const ServerInstall& server, const QString& programFolder,
               const QString& recoveredFolder = QString());
  // Whether the server reads the rows folder's files: only a private root says so.
  bool AllowsRowsFiles() const { return privateRoot_ != nullptr && rowsAllowed_; }
  // The private root was made, but the rows folder's path holds characters
  // the server's configuration cannot carry.
  bool RowsFolderRefused() const { return privateRoot_ != nullptr && rowsFolderRefused_; }
  // The environment for the SQL tool: the private root when one was made.
  QProcessEnvironment ChildEnvironment() const;
  QString PrivateRoot() const;

 private:
  bool MakePrivateRoot(const ServerInstall& server, const QString& source, const QString& recoveredFolder);
  bool InstallModule(const ServerInstall& server, const QString& source, const QString& rootPath);
  bool CopyCharacterSets(const QDir& serverRoot, const QString& rootPath);
  bool CopyPlugins(const QDir& serverRoot, const QString& rootPath);

  std::unique_ptr<QTemporaryDir> privateRoot_;
  // Its path without links, as the server is given it.
  QString privateRootPath_;
  bool rowsAllowed_ = false;
  bool rowsFolderRefused_ = false;
};

// The blob folder the engine recorded in the recovered folder, where the
// user put the blob data files outside it; empty when there is none or the
// record is no absolute path ended by a line end.
QString RecordedBlobFolder(const QString& recoveredFolder);

// Whether a value written into firebird.conf or plugins.conf reaches the
// server as written: no character the configuration parser gives a meaning.
bool ConfigurationCarries(const QString& value);

// The server's configuration text with its own function access setting
// replaced by one that allows the given function folder alone, and its
// external file access by one that allows the given folders alone (none:
// the server's own setting stays).
QByteArray PrivateRootConfiguration(const QByteArray& serverConfiguration, const QString& functionFolder,
                                    const QStringList& externalFolders = {});
// The server's plugins.conf with the UDR engine's module folder replaced by
// the given one (the engine reads one folder only); a UDR definition is added
// when the server has none.
QByteArray PrivatePluginsConfiguration(const QByteArray& serverConfiguration, const QString& moduleFolder);
