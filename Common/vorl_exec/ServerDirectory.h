// Finding the server's SQL tool.
#pragma once

#include <QList>

#include "ServerInstall.h"
#include "ServerPlatform.h"

// The highest on-disk structure version whose engine module lies in the
// root's plugins folder; 0 when there is none.
int EngineOdsMajor(const QString& rootFolder);
// The engine module of that version in the root's plugins folder.
QString EngineModulePath(const QString& rootFolder, int odsMajor);

// Every installation whose folder holds the tool, each tool once: the named
// roots, the server roots, then the executable search path, in that order.
QList<ServerInstall> FindServers(const ServerPlatform::SearchPlaces& places);

// The server to use when the user named none on the command line: a tool in a
// named root, otherwise the newest engine found, the first found among equals.
// Nothing found gives an empty result.
ServerInstall FindServerDirectory(const ServerPlatform::SearchPlaces& places);

// A folder the user picked or named: the tool's own folder, or a server root
// whose "bin" folder holds it. The tool's name is empty when neither has it.
ServerInstall ServerInFolder(const QString& folder, const ServerPlatform::SearchPlaces& places);
