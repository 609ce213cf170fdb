#include "UdfInstallation.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include "BulkLoadList.h"
#include "ServerPlatform.h"
#include "recovered_folder/folder_names.h"

namespace {

const char kFunctionFolder[] = "UDF";
// The UDR engine's module folder, where the array loading procedure lives.
const char kModuleFolder[] = "udr";
const char kCharacterSetFolder[] = "intl";
const char kPluginFolder[] = "plugins";
const char kPluginsConfiguration[] = "plugins.conf";
// Beside the library in the function folder: the folders its file functions
// read from, one a line. The library reads it once and SQL cannot change it.
const char kReadableFolderFile[] = "vorl_udf.folders";
// Longer than any path a system takes.
constexpr qint64 kMaxBlobFolderRecordBytes = 65536;

// Files are copied with their contents, links followed, folders recursively.
bool CopyTree(const QString& source, const QString& target) {
  const QDir from(source);
  if (!QDir().mkpath(target)) return false;
  for (const QFileInfo& entry : from.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QString copy = target + ServerPlatform::Separator() + entry.fileName();
    const bool copied = entry.isDir() ? CopyTree(entry.absoluteFilePath(), copy)
                                      : QFile::copy(entry.absoluteFilePath(), copy);
    if (!copied) return false;
  }
  return true;
}

// A folder as it was named, made absolute, and without links where it
// exists: the scripts may name it either way.
QStringList BothForms(const QString& folder) {
  QStringList forms{QDir::cleanPath(QDir(folder).absolutePath())};
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (!canonical.isEmpty() && !forms.contains(canonical)) forms << canonical;
  return forms;
}

// The rows folder as the load scripts may name it; nothing when the setting
// cannot carry it.
QStringList ExternalFolders(const QString& rowsFolder) {
  if (rowsFolder.isEmpty()) return {};
  const QStringList folders = BothForms(rowsFolder);
  for (const QString& folder : folders)
    if (!ConfigurationCarries(folder)) return {};
  return folders;
}

bool HoldsLineEnd(const QString& folder) {
  return folder.contains(QLatin1Char('\n')) || folder.contains(QLatin1Char('\r'));
}

// The recovered folder first, since the library takes a relative path under
// the first folder; then the blob folder the run recorded. A folder whose
// name holds a line end cannot be written as one line: a recovered folder
// like that leaves the library no folder (its file functions read nothing),
// a blob folder like that is left out.
bool WriteReadableFolders(const QString& functionFolder, const QString& recoveredFolder) {
  if (recoveredFolder.isEmpty()) return true;
  QStringList folders = BothForms(recoveredFolder);
  if (std::any_of(folders.begin(), folders.end(), HoldsLineEnd)) return true;
  const QString blobFolder = RecordedBlobFolder(recoveredFolder);
  if (!blobFolder.isEmpty() && !HoldsLineEnd(blobFolder))
    for (const QString& form : BothForms(blobFolder))
      if (!folders.contains(form)) folders << form;
  QFile file(functionFolder + ServerPlatform::Separator() + kReadableFolderFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  return file.write((folders.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0;
}
}  // namespace

QString RecordedBlobFolder(const QString& recoveredFolder) {
  QFile record(recoveredFolder + ServerPlatform::Separator() + recovered_folder::kBlobFolderRecord);
  if (!record.open(QIODevice::ReadOnly)) return QString();
  QByteArray text = record.read(kMaxBlobFolderRecordBytes + 1);
  if (text.size() > kMaxBlobFolderRecordBytes || !text.endsWith('\n')) return QString();
  text.chop(1);
  if (text.endsWith('\r')) text.chop(1);
  const QString folder = QString::fromUtf8(text);
  return QDir::isAbsolutePath(folder) ? folder : QString();
}

// Firebird's configuration parser trims a value, ends it at '#' or a line
// end, takes quotes, "$(" macros and braces for its own, and the access
// settings split their folder lists at ';'. A value holding none of those
// (nor '=', '\\' or a control character, for good measure) reaches the
// server exactly as written.
bool ConfigurationCarries(const QString& value) {
  if (value.isEmpty() || value.front().isSpace() || value.back().isSpace()) return false;
  static const QString special = QStringLiteral("\"'#$;{}=\\`");
  for (const QChar c : value)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || special.contains(c)) return false;
  return true;
}

QByteArray PrivateRootConfiguration(const QByteArray& serverConfiguration, const QString& functionFolder,
                                    const QStringList& externalFolders) {
  static const QRegularExpression accessLine(QStringLiteral("^\\s*UdfAccess\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression externalLine(QStringLiteral("^\\s*ExternalFileAccess\\s*="),
                                               QRegularExpression::CaseInsensitiveOption);
  QByteArray text;
  for (const QByteArray& line : serverConfiguration.split('\n')) {
    const QString decoded = QString::fromUtf8(line);
    if (accessLine.match(decoded).hasMatch()) continue;
    if (!externalFolders.isEmpty() && externalLine.match(decoded).hasMatch()) continue;
    text += line + '\n';
  }
  // The server takes the folder as given, not from the root it was started with.
  text += "\n# Set by vorl_exec: the recovered scripts load their blobs through this folder's library.\n";
  text += "UdfAccess = Restrict " + functionFolder.toLocal8Bit() + '\n';
  if (!externalFolders.isEmpty()) {
    text += "# Set by vorl_exec: the recovered rows load from the rows files of the recovered folder.\n";
    text += "ExternalFileAccess = Restrict " + externalFolders.join(QLatin1Char(';')).toLocal8Bit() + '\n';
  }
  return text;
}


QByteArray PrivatePluginsConfiguration(const QByteArray& serverConfiguration, const QString& moduleFolder) {
  static const QRegularExpression moduleBlock(QStringLiteral("^\\s*Config\\s*=\\s*UDR_config\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression pathLine(QStringLiteral("^\\s*path\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
  // The engine reads the first path only, so ours replaces the server's.
  const QByteArray ownPath = "\tpath = " + moduleFolder.toLocal8Bit() + '\n';
  QByteArray text;
  // Only a definition outside every block starts the UDR configuration; the
  // plugin's own "Config = UDR_config" line merely names it.
  qsizetype depth = 0;
  bool inBlock = false;
  bool found = false;
  for (const QByteArray& line : serverConfiguration.split('\n')) {
    const QString decoded = QString::fromUtf8(line);
    if (depth == 0 && moduleBlock.match(decoded).hasMatch()) inBlock = found = true;
    if (inBlock && pathLine.match(decoded).hasMatch()) continue;
    const qsizetype after = std::max<qsizetype>(0, depth + line.count('{') - line.count('}'));
    if (inBlock && after == 0 && line.contains('}')) {
      const qsizetype close = line.lastIndexOf('}');
      text += line.left(close).trimmed().isEmpty() ? QByteArray() : line.left(close) + '\n';
      text += "\t# Set by vorl_exec: the recovered scripts load arrays through this folder's module.\n";
      text += ownPath + line.mid(close) + '\n';
      inBlock = false;
    } else {
      text += line + '\n';
    }
    depth = after;
  }
  if (!found) {
    text += "\n# Set by vorl_exec: the recovered scripts load arrays through this folder's module.\n"
            "Plugin = UDR {\n\tModule = $(dir_plugins)/udr_engine\n\tConfig = UDR_config\n}\n"
            "Config = UDR_config {\n" + ownPath + "}\n";
  }
  return text;
}

bool UdfInstallation::Install(const ServerInstall& server, const QString& programFolder,
                              const QString& recoveredFolder) {
  privateRoot_.reset();
  rowsAllowed_ = false;
  rowsFolderRefused_ = false;
  const QString source = programFolder + ServerPlatform::UdfLibraryFileName();
  if (!QFileInfo(source).isFile()) return false;
  return MakePrivateRoot(server, source, recoveredFolder);
}

bool UdfInstallation::MakePrivateRoot(const ServerInstall& server, const QString& source,
                                      const QString& recoveredFolder) {
  if (server.rootFolder.isEmpty()) return false;
  QFile serverConfiguration(server.rootFolder + QStringLiteral("firebird.conf"));
  if (!serverConfiguration.open(QIODevice::ReadOnly)) return false;

  auto root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorl_exec-root-XXXXXX"));
  if (!root->isValid()) return false;
  // Firebird 4 refuses a plugin whose real path differs from the one it
  // loaded it by, so the root is named without links on the way.
  const QString canonical = QFileInfo(root->path()).canonicalFilePath();
  if (canonical.isEmpty()) return false;
  const QString rootPath = canonical + ServerPlatform::Separator();
  const QString functionFolder = rootPath + kFunctionFolder;
  if (!ConfigurationCarries(functionFolder)) return false;

  // Our own configuration, function and module folders, character sets,
  // plugins and lock files; the rest is the server's, linked.
  const QStringList ownEntries = {QStringLiteral("firebird.conf"), QString::fromLatin1(kPluginsConfiguration),
                                  QString::fromLatin1(kFunctionFolder), QString::fromLatin1(kModuleFolder),
                                  QString::fromLatin1(kCharacterSetFolder), QString::fromLatin1(kPluginFolder),
                                  QStringLiteral("lock")};
  const QDir serverRoot(server.rootFolder);
  for (const QString& entry : serverRoot.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (ownEntries.contains(entry)) continue;
    if (!QFile::link(serverRoot.absoluteFilePath(entry), rootPath + entry)) return false;
  }

  const QString rowsFolder = recoveredFolder.isEmpty() ? QString() : RowsFolder(recoveredFolder);
  const QStringList externalFolders = ExternalFolders(rowsFolder);
  QFile configuration(rootPath + QStringLiteral("firebird.conf"));
  if (!configuration.open(QIODevice::WriteOnly) ||
      configuration.write(PrivateRootConfiguration(serverConfiguration.readAll(), functionFolder, externalFolders)) < 0)
    return false;
  configuration.close();

  if (!QDir(rootPath).mkdir(QString::fromLatin1(kFunctionFolder))) return false;
  const QString target = functionFolder + ServerPlatform::Separator() + ServerPlatform::UdfModuleFileName();
  if (!QFile::copy(source, target) || !WriteReadableFolders(functionFolder, recoveredFolder)) return false;
  if (!InstallModule(server, source, rootPath) || !CopyCharacterSets(serverRoot, rootPath) ||
      !CopyPlugins(serverRoot, rootPath))
    return false;

  privateRoot_ = std::move(root);
  privateRootPath_ = canonical;
  rowsAllowed_ = !externalFolders.isEmpty();
  rowsFolderRefused_ = !rowsFolder.isEmpty() && externalFolders.isEmpty();
  return true;
}

// The same library is the UDR module of the array loading procedure. The
// UDR engine's plugin folder is fixed when the server is built, so the root's
// own plugins.conf points the engine at a module folder inside the root.
bool UdfInstallation::InstallModule(const ServerInstall& server, const QString& source, const QString& rootPath) {
  const QString moduleFolder = rootPath + kModuleFolder;
  if (!ConfigurationCarries(moduleFolder)) return false;
  QFile serverConfiguration(server.rootFolder + kPluginsConfiguration);
  const QByteArray serverText = serverConfiguration.open(QIODevice::ReadOnly) ? serverConfiguration.readAll() : QByteArray();
  QFile configuration(rootPath + kPluginsConfiguration);
  if (!configuration.open(QIODevice::WriteOnly) ||
      configuration.write(PrivatePluginsConfiguration(serverText, moduleFolder)) < 0)
    return false;
  configuration.close();
  if (!QDir(rootPath).mkdir(QString::fromLatin1(kModuleFolder))) return false;
  return QFile::copy(source, moduleFolder + ServerPlatform::Separator() + ServerPlatform::UdfModuleFileName());
}

// Copies, not links: reached through a link, the server loads its character
// set module but reports every character set beyond the built-in ones as not
// installed. When a copy fails the link still gives the built-in ones.
bool UdfInstallation::CopyCharacterSets(const QDir& serverRoot, const QString& rootPath) {
  const QString installed = serverRoot.absoluteFilePath(QString::fromLatin1(kCharacterSetFolder));
  if (!QDir(installed).exists()) return true;
  if (CopyTree(installed, rootPath + kCharacterSetFolder)) return true;
  QDir(rootPath + kCharacterSetFolder).removeRecursively();
  return QFile::link(installed, rootPath + kCharacterSetFolder);
}

// Copies, not links: Firebird 4 loads its engine and the UDR engine from the
// root's plugins folder and refuses a module reached through a link ("Actual
// module name does not match requested"), which would fail every script.
bool UdfInstallation::CopyPlugins(const QDir& serverRoot, const QString& rootPath) {
  const QString installed = serverRoot.absoluteFilePath(QString::fromLatin1(kPluginFolder));
  if (!QFileInfo(installed).isDir()) return true;
  return CopyTree(installed, rootPath + kPluginFolder);
}

QProcessEnvironment UdfInstallation::ChildEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (privateRoot_) environment.insert(ServerPlatform::RootVariable(), privateRootPath_);
  return environment;
}

QString UdfInstallation::PrivateRoot() const { return privateRoot_ ? privateRootPath_ : QString(); }
