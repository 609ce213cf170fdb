#include "ServerDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Engines of on-disk structure versions from Firebird 3's up to well past the
// newest released one.
constexpr int kOldestEngineOds = 12;
constexpr int kNewestEngineOds = 20;

QString ToolIn(const QString& folder) {
  for (const QString& name : ServerPlatform::ToolNames()) {
    QFileInfo tool(folder + name);
    if (tool.isFile() && tool.isExecutable()) return name;
  }
  return {};
}

bool IsRoot(const QString& folder) { return QFileInfo(folder + QStringLiteral("firebird.conf")).isFile(); }

// An empty folder stays empty; a lone separator would turn "unknown" into the root of the file
// system.
QString WithSeparator(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(ServerPlatform::Separator())) folder += ServerPlatform::Separator();
  return folder;
}

QString BinOf(const QString& root) {
  return WithSeparator(root) + QStringLiteral("bin") + ServerPlatform::Separator();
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

ServerInstall Install(const QString& serverFolder, const QString& tool, const QString& root) {
  ServerInstall server{serverFolder, tool, root};
  server.odsMajor = EngineOdsMajor(root);
  if (server.odsMajor != 0) server.engine = ReadEngineVersion(EngineModulePath(root, server.odsMajor));
  return server;
}

// The server root's own tool, if its bin folder has one.
ServerInstall InRoot(const QString& root) {
  const QString bin = BinOf(root);
  const QString tool = ToolIn(bin);
  if (tool.isEmpty()) return {};
  // Without firebird.conf the tool still counts as found, but its root stays empty and so its
  // engine version is 0, unknown.
  return Install(bin, tool, IsRoot(WithSeparator(root)) ? WithSeparator(root) : QString());
}

}  // namespace

QString ServerInstall::VersionText() const {
  if (odsMajor != 0 && engine.IsKnown())
    return QStringLiteral("Firebird %1 (ODS %2.%3)").arg(engine.Text()).arg(odsMajor).arg(OdsMinor());
  switch (odsMajor) {
    case 0:
      return {};
    case 12:
      return QStringLiteral("Firebird 3 (ODS 12)");
    case 13:
      return QStringLiteral("Firebird 4 (ODS 13)");
    default:
      return QStringLiteral("ODS %1").arg(odsMajor);
  }
}

bool ServerInstall::IsNewerThan(const ServerInstall& other) const {
  if (odsMajor != other.odsMajor) return odsMajor > other.odsMajor;
  return engine > other.engine;
}

QString EngineModulePath(const QString& rootFolder, int odsMajor) {
  return WithSeparator(rootFolder) + QStringLiteral("plugins") + ServerPlatform::Separator() +
         ServerPlatform::EngineModuleName(odsMajor);
}

int EngineOdsMajor(const QString& rootFolder) {
  if (rootFolder.isEmpty()) return 0;
  for (int ods = kNewestEngineOds; ods >= kOldestEngineOds; --ods)
    if (QFileInfo(EngineModulePath(rootFolder, ods)).isFile()) return ods;
  return 0;
}

QList<ServerInstall> FindServers(const ServerPlatform::SearchPlaces& places) {
  QList<ServerInstall> found;
  QSet<QString> seen;
  const auto add = [&](const ServerInstall& server) {
    if (!server.IsFound()) return;
    // The same program reached through a link, e.g. /bin and /usr/bin, counts once.
    const QString program = QFileInfo(server.ToolPath()).canonicalFilePath();
    if (seen.contains(program)) return;
    seen.insert(program);
    found << server;
  };
  for (const QString& root : places.namedRoots + places.roots) add(InRoot(root));
  // Names are the outer loop: a more specific tool name in a later folder is listed before a
  // general one in an earlier folder.
  for (const QString& name : ServerPlatform::ToolNames()) {
    for (const QString& folder : places.pathFolders) {
      QFileInfo tool(WithSeparator(folder) + name);
      if (tool.isFile() && tool.isExecutable())
        add(Install(WithSeparator(folder), name, RootFor(WithSeparator(folder), places)));
    }
  }
  return found;
}

ServerInstall FindServerDirectory(const ServerPlatform::SearchPlaces& places) {
  for (const QString& root : places.namedRoots) {
    const ServerInstall named = InRoot(root);
    if (named.IsFound()) return named;
  }
  ServerInstall newest;
  for (const ServerInstall& server : FindServers(places))
    if (!newest.IsFound() || server.IsNewerThan(newest)) newest = server;
  return newest;
}

ServerInstall ServerInFolder(const QString& folder, const ServerPlatform::SearchPlaces& places) {
  const QString serverFolder = WithSeparator(folder);
  const QString tool = ToolIn(serverFolder);
  // An empty folder must not get this far, as its bin would be a path relative to the current
  // directory.
  if (tool.isEmpty() && !serverFolder.isEmpty()) {
    const ServerInstall root = InRoot(serverFolder);
    if (root.IsFound()) return root;
  }
  // The folder is kept even without a tool, so IsFound can be true while HasTool is false; check
  // both.
  return Install(serverFolder, tool, tool.isEmpty() ? QString() : RootFor(serverFolder, places));
}
