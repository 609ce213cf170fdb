/*
 * Supplies the POSIX names of Firebird's tools, libraries and variables, and the folders where a
 * server may be found. DefaultSearchPlaces collects those folders from the environment and from
 * Debian's layout without checking that a server is in them. Each folder it returns ends with a
 * separator, so a file name can be appended directly.
 */
#include "ServerPlatform.h"

#include <QDir>

#include <sys/stat.h>

namespace ServerPlatform {

QChar Separator() { return QLatin1Char('/'); }

// Debian installs Firebird's tool as isql-fb, because "isql" may already
// belong to unixODBC.
QStringList ToolNames() { return {QStringLiteral("isql-fb"), QStringLiteral("isql")}; }

QString DefaultToolName() { return QStringLiteral("isql"); }

QString MaintenanceToolName() { return QStringLiteral("gfix"); }

QString UdfLibraryFileName() { return QStringLiteral("libvorl_udf.so"); }

// Ends in .dll on this platform too, unlike UdfLibraryFileName, so the two names cannot stand in
// for each other.
QString UdfModuleFileName() { return QStringLiteral("vorl_udf.dll"); }

QString ChooseServerTitle() {
  return QStringLiteral(
      "Please, choose server install directory, that contains isql manually. Typically /opt/firebird/bin");
}

QString RootVariable() { return QStringLiteral("FIREBIRD"); }

QString ServerVariable() { return QStringLiteral("VORL_EXEC_FIREBIRD"); }

// The major number goes into the file name: 12 gives libEngine12.so.
QString EngineModuleName(int odsMajor) { return QStringLiteral("libEngine%1.so").arg(odsMajor); }

// Leaves a path that already ends with a separator unchanged. An empty one would turn into "/",
// the root folder, so the callers drop empty values first.
static QString WithSeparator(QString folder) {
  if (!folder.endsWith(Separator())) folder += Separator();
  return folder;
}

// Debian keeps each server version's root under the multiarch library folder,
// e.g. /usr/lib/x86_64-linux-gnu/firebird/3.0; the newest version comes first.
static QStringList DebianRoots() {
  QStringList roots;
  const QStringList libFolders = {QStringLiteral("/usr/lib")};
  for (const QString& lib : libFolders) {
    QDir libDir(lib);
    QStringList parents = {lib + QStringLiteral("/firebird")};
    for (const QString& arch : libDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      parents << lib + QLatin1Char('/') + arch + QStringLiteral("/firebird");
    for (const QString& parent : parents) {
      QDir dir(parent);
      if (!dir.exists()) continue;
      // Reversed name order puts 3.0 before 2.5, and the order of the list is the order of
      // preference.
      QStringList versions = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
      for (const QString& version : versions) roots << WithSeparator(parent + QLatin1Char('/') + version);
    }
  }
  return roots;
}

SearchPlaces DefaultSearchPlaces(const QProcessEnvironment& environment) {
  SearchPlaces places;
  const QString rootVariable = environment.value(RootVariable());
  if (!rootVariable.isEmpty()) places.namedRoots << WithSeparator(rootVariable);
  places.roots << QStringLiteral("/opt/firebird/");
  for (const QString& folder : environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
    places.pathFolders << WithSeparator(folder);
  // Listed here a second time so that it also comes before Debian's own roots.
  if (!rootVariable.isEmpty()) places.packageRoots << WithSeparator(rootVariable);
  places.packageRoots << DebianRoots();
  return places;
}

// Clears all rights of group and others: a file asked for with 0666 is made with 0600. It holds
// for the whole process and the tools it starts, but not for files that already exist.
void KeepNewFilesPrivate() { umask(077); }

}  // namespace ServerPlatform
