/*
 * Finds the database file that the folder's CREATE DATABASE statement names, and runs gfix to
 * switch a database's forced writes. Problems come back as an empty path or false, and the second
 * function refuses an empty path, so the result of the first can be handed on unchecked.
 */
#include "ForcedWrites.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "ScriptList.h"
#include "ServerPlatform.h"
#include "recovered_folder/folder_names.h"

QString NewDatabasePath(const QString& scriptsFolder) {
  QFile script(scriptsFolder + QString::fromLatin1(recovered_folder::kDatabaseScript));
  if (!script.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression create(QStringLiteral("^CREATE DATABASE '((?:[^']|'')*)'"));
  // At most 16 reads of up to 4096 bytes each are tried; a longer line uses up several of them.
  for (int line = 0; line < 16 && !script.atEnd(); ++line) {
    const QRegularExpressionMatch match = create.match(QString::fromLocal8Bit(script.readLine(4096)));
    if (!match.hasMatch()) continue;
    // A doubled quote stands for one inside an SQL literal: 'a''b.fdb' names a'b.fdb. The name
    // check must see this unescaped form, because that is what gets joined to the folder.
    const QString name = match.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    return IsPlainScriptName(name) ? scriptsFolder + name : QString();
  }
  return {};
}

bool SetForcedWrites(const ServerInstall& server, const QProcessEnvironment& environment, const QString& database,
                     bool on, QByteArray& output) {
  const QString tool = server.serverFolder + ServerPlatform::MaintenanceToolName();
  if (database.isEmpty() || !QFileInfo(tool).isExecutable() || !QFileInfo(database).isFile()) return false;
  QProcess gfix;
  gfix.setProgram(tool);
  // The user and password come from the environment, as isql's do.
  gfix.setArguments({QStringLiteral("-write"), on ? QStringLiteral("sync") : QStringLiteral("async"), database});
  gfix.setProcessEnvironment(environment);
  // With no input to read, gfix cannot sit waiting for an answer, which matters because the wait
  // below has no time limit.
  gfix.setStandardInputFile(QProcess::nullDevice());
  gfix.setProcessChannelMode(QProcess::MergedChannels);
  gfix.start();
  if (!gfix.waitForStarted(-1)) return false;
  gfix.waitForFinished(-1);
  output = gfix.readAll();
  // Any text besides blanks counts as a refusal, even with exit code 0.
  return gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0 && output.trimmed().isEmpty();
}
