#include "UdfInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include "ServerDirectory.h"
#include "ServerPlatform.h"

namespace {

const char kFunctionFolder[] = "UDF";

bool CopyReplacing(const QString& source, const QString& target) {
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  return QFile::copy(source, target);
}

}  // namespace

QByteArray PrivateRootConfiguration(const QByteArray& serverConfiguration, const QString& functionFolder) {
  static const QRegularExpression accessLine(QStringLiteral("^\\s*UdfAccess\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
  QByteArray text;
  for (const QByteArray& line : serverConfiguration.split('\n')) {
    if (accessLine.match(QString::fromUtf8(line)).hasMatch()) continue;
    text += line + '\n';
  }
  // The server takes the folder as given, not from the root it was started with.
  text += "\n# Set by vorl_exec: the recovered scripts load their blobs through this folder's library.\n";
  text += "UdfAccess = Restrict " + functionFolder.toLocal8Bit() + '\n';
  return text;
}

bool UdfInstallation::Install(const ServerInstall& server, const QString& programFolder) {
  privateRoot_.reset();
  const QString source = programFolder + ServerPlatform::UdfLibraryFileName();
  if (!QFileInfo(source).isFile()) return false;
  const bool copied = CopyToServerFolder(server, source);
  const bool privateRoot = MakePrivateRoot(server, source);
  return copied || privateRoot;
}

bool UdfInstallation::CopyToServerFolder(const ServerInstall& server, const QString& source) {
  const QString target = UdfTargetFolder(server.serverFolder);
  if (target.isEmpty() || ServerPlatform::IsPackageManaged(target)) return false;
  return CopyReplacing(source, target + ServerPlatform::UdfModuleFileName());
}

bool UdfInstallation::MakePrivateRoot(const ServerInstall& server, const QString& source) {
  if (server.rootFolder.isEmpty()) return false;
  QFile serverConfiguration(server.rootFolder + QStringLiteral("firebird.conf"));
  if (!serverConfiguration.open(QIODevice::ReadOnly)) return false;

  auto root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vorl_exec-root-XXXXXX"));
  if (!root->isValid()) return false;
  const QString rootPath = root->path() + ServerPlatform::Separator();
  const QString functionFolder = rootPath + kFunctionFolder;
  // ';' separates the folders of the access setting, a line end ends it.
  if (functionFolder.contains(QLatin1Char(';')) || functionFolder.contains(QLatin1Char('\n'))) return false;

  // Our own configuration, function folder and lock files; the rest is the server's.
  const QStringList ownEntries = {QStringLiteral("firebird.conf"), QString::fromLatin1(kFunctionFolder),
                                  QStringLiteral("lock")};
  const QDir serverRoot(server.rootFolder);
  for (const QString& entry : serverRoot.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    if (ownEntries.contains(entry)) continue;
    if (!QFile::link(serverRoot.absoluteFilePath(entry), rootPath + entry)) return false;
  }

  QFile configuration(rootPath + QStringLiteral("firebird.conf"));
  if (!configuration.open(QIODevice::WriteOnly) ||
      configuration.write(PrivateRootConfiguration(serverConfiguration.readAll(), functionFolder)) < 0)
    return false;
  configuration.close();

  if (!QDir(rootPath).mkdir(QString::fromLatin1(kFunctionFolder))) return false;
  const QString target = functionFolder + ServerPlatform::Separator() + ServerPlatform::UdfModuleFileName();
  if (!QFile::copy(source, target)) return false;

  privateRoot_ = std::move(root);
  return true;
}

QProcessEnvironment UdfInstallation::ChildEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (privateRoot_) environment.insert(ServerPlatform::RootVariable(), privateRoot_->path());
  return environment;
}

QString UdfInstallation::PrivateRoot() const { return privateRoot_ ? privateRoot_->path() : QString(); }
