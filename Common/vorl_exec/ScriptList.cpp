/*
 * Reads what the recovered folder says about itself: the scripts to run, their sizes, the new
 * database file and the structure version of the old one. Names leave LoadScriptList unfiltered,
 * so IsPlainScriptName has to pass each one before it is joined to the folder. Input that cannot
 * be read gives an empty or zero result, not an error. The joins add no separator, so the folder
 * must end in one.
 */
#include "ScriptList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "WizardTexts.h"
#include "recovered_folder/folder_names.h"

QStringList LoadScriptList(const QString& runScriptPath) {
  QStringList scripts;
  QFile runScript(runScriptPath);
  if (!runScript.open(QIODevice::ReadOnly)) return scripts;
  const QByteArray prefix(recovered_folder::kRunLinePrefix);
  while (!runScript.atEnd()) {
    QByteArray line = runScript.readLine();
    // The line feed has to go first: in a Windows line end the carriage return is last only after
    // that.
    if (line.endsWith('\n')) line.chop(1);
    // A run script saved with Windows line ends reads the same.
    if (line.endsWith('\r')) line.chop(1);
    if (line.startsWith(prefix)) scripts << QString::fromLocal8Bit(line.mid(prefix.size()));
  }
  return scripts;
}

bool IsPlainScriptName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  // The backslash is refused on every platform, not only where it separates folders.
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString ScriptSizeText(const QString& scriptsFolder, const QString& name) {
  if (!IsPlainScriptName(name)) return QString::fromLatin1(WizardTexts::kNotFound);
  const QFileInfo script(scriptsFolder + name);
  if (!script.isFile() || script.size() == 0) return QString::fromLatin1(WizardTexts::kNotFound);
  return QString::fromLatin1(WizardTexts::kSizeBytes).arg(script.size());
}

QString FindNewDatabase(const QString& scriptsFolder) {
  // Sorting without regard to case puts b.gdb before C.gdb, so the choice does not hang on how the
  // names are capitalised.
  const QStringList databases =
      QDir(scriptsFolder).entryList({QStringLiteral("*.gdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  return databases.isEmpty() ? QString() : databases.first();
}

RecoveredOds ReadRecoveredOds(const QString& scriptsFolder) {
  QFile script(scriptsFolder + QString::fromLatin1(recovered_folder::kDatabaseScript));
  if (!script.open(QIODevice::ReadOnly)) return {};
  // The limit keeps a script with one huge first line from being read whole.
  QByteArray line = script.readLine(256);
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  // The fixed parts are escaped because the note is an SQL comment, whose asterisks would
  // otherwise act as pattern operators. At most three digits a side keep toInt within range.
  static const QRegularExpression note(QLatin1Char('^') +
                                       QRegularExpression::escape(QLatin1String(recovered_folder::kOdsLineStart)) +
                                       QStringLiteral("(\\d{1,3})\\.(\\d{1,3})") +
                                       QRegularExpression::escape(QLatin1String(recovered_folder::kOdsLineEnd)) +
                                       QLatin1Char('$'));
  const QRegularExpressionMatch match = note.match(QString::fromLatin1(line));
  if (!match.hasMatch()) return {};
  return {match.captured(1).toInt(), match.captured(2).toInt()};
}
