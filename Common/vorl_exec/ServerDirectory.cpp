#include "ServerDirectory.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString ToolIn(const QString& folder) {
  for (const QString& name : ServerPlatform::ToolNames()) {
    QFileInfo tool(folder + name);
    if (tool.isFile() && tool.isExecutable()) return name;
  }
  return {};
}

bool IsRoot(const QString& folder) { return QFileInfo(folder + QStringLiteral("firebird.conf")).isFile(); }

QString WithSeparator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(ServerPlatform::Separator())) folder += ServerPlatform::Separator();
  return folder;
}

// A tool's root is the folder above it in a server's own layout, otherwise
// the configuration root of the packaged server.
QString RootFor(const QString& toolFolder, const ServerPlatform::SearchPlaces& places) {
  QDir above(toolFolder);
  if (above.cdUp()) {
    const QString parent = WithSeparator(above.absolutePath());
    if (IsRoot(parent)) return parent;
  }
  if (IsRoot(toolFolder)) return toolFolder;
  for (const QString& root : places.packageRoots)
    if (IsRoot(root)) return root;
  return {};
}

}  // namespace

ServerInstall FindServerDirectory(const ServerPlatform::SearchPlaces& places) {
  for (const QString& root : places.roots) {
    const QString bin = WithSeparator(root) + QStringLiteral("bin") + ServerPlatform::Separator();
    const QString tool = ToolIn(bin);
    if (!tool.isEmpty()) return {bin, tool, IsRoot(WithSeparator(root)) ? WithSeparator(root) : QString()};
  }
  for (const QString& name : ServerPlatform::ToolNames()) {
    for (const QString& folder : places.pathFolders) {
      QFileInfo tool(WithSeparator(folder) + name);
      if (tool.isFile() && tool.isExecutable())
        return {WithSeparator(folder), name, RootFor(WithSeparator(folder), places)};
    }
  }
  return {};
}

ServerInstall ServerInFolder(const QString& folder, const ServerPlatform::SearchPlaces& places) {
  const QString serverFolder = WithSeparator(folder);
  const QString tool = ToolIn(serverFolder);
  return {serverFolder, tool, tool.isEmpty() ? QString() : RootFor(serverFolder, places)};
}

QString UdfTargetFolder(const QString& serverFolder) {
  const QChar sep = ServerPlatform::Separator();
  const QString bin = sep + QStringLiteral("bin") + sep;
  if (serverFolder.indexOf(bin, 1) < 1) return serverFolder;
  QString target = serverFolder;
  return target.replace(bin, sep + QStringLiteral("UDF") + sep);
}
