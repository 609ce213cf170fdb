// Puts the function library where the server loads it from.
//
// A server of our own layout (FIREBIRD root, /opt/firebird) gets the library
// in its function folder. Servers from version 3 on load no external
// functions unless their firebird.conf allows it, and a packaged server's
// files are not ours to change; so whenever the server's root is known the
// scripts run with a private root of their own: the server's configuration,
// plugins and messages, with the library in the private function folder and
// a configuration that allows exactly that folder. The same library is also
// the UDR module that loads arrays, placed in a module folder of the root
// that the root's plugins.conf names; character sets and plugins are copied in.
#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "ServerInstall.h"

class UdfInstallation {
 public:
  // True when the library was placed where the server loads it from. The
  // private root also lets the server read external files in rowsFolder (its
  // path as given and without links), when one is given.
  bool Install(const ServerInstall& server, const QString& programFolder, const QString& rowsFolder = QString());
  // Whether the server reads the rows folder's files: only a private root says so.
  bool AllowsRowsFiles() const { return privateRoot_ != nullptr && rowsAllowed_; }
  // The environment for the SQL tool: the private root when one was made.
  QProcessEnvironment ChildEnvironment() const;
  QString PrivateRoot() const;

 private:
  bool CopyToServerFolder(const ServerInstall& server, const QString& source);
  bool MakePrivateRoot(const ServerInstall& server, const QString& source, const QString& rowsFolder);
  bool InstallModule(const ServerInstall& server, const QString& source, const QString& rootPath);
  bool CopyCharacterSets(const QDir& serverRoot, const QString& rootPath);
  bool CopyPlugins(const QDir& serverRoot, const QString& rootPath);

  std::unique_ptr<QTemporaryDir> privateRoot_;
  // Its path without links, as the server is given it.
  QString privateRootPath_;
  bool rowsAllowed_ = false;
};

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
