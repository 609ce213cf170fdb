// What differs between the systems the wizard runs on: the names of the SQL
// tool and of the function library, and the places a server is installed.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ServerPlatform {

QChar Separator();
// Names of the SQL tool, most specific first.
QStringList ToolNames();
// The server's maintenance tool beside the SQL tool (write mode and the like).
QString MaintenanceToolName();
// The name used in messages when no tool was found in a folder.
QString DefaultToolName();
// The function library as it is shipped beside the wizard.
QString UdfLibraryFileName();
// The library's name in the function folder: the module name that the
// recovered scripts declare, which the server tries before any other form.
QString UdfModuleFileName();
QString ChooseServerTitle();

struct SearchPlaces {
  // Roots the user named through the server's own root variable: a tool in
  // their "bin" folder is taken before any other, whatever its version.
  QStringList namedRoots;
  // Server roots whose "bin" folder may hold the tool, in order.
  QStringList roots;
  // Folders of the executable search path, in order.
  QStringList pathFolders;
  // Roots of packaged servers, for a tool found on the search path.
  QStringList packageRoots;
};
SearchPlaces DefaultSearchPlaces(const QProcessEnvironment& environment);

// The environment variable through which the SQL tool finds its root.
QString RootVariable();
// The environment variable that names the server the wizard runs the scripts
// with, as the --firebird option does.
QString ServerVariable();
// The file name of the engine plugin that writes the given on-disk structure
// version, in a root's plugins folder.
QString EngineModuleName(int odsMajor);

// The rebuilt database and the run's log hold a customer's data: files the
// wizard, isql and the engine in it create are for the user alone.
void KeepNewFilesPrivate();

}  // namespace ServerPlatform
