// Recovered folders written by hand for the wizard's tests, and the
// stand-in SQL tool that plays the server.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "recovered_folder/folder_names.h"

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

// The run script in the form the engine writes: the usage block around one
// "%1isql.exe -i NAME" line per script.
inline QByteArray RunScript(const QStringList& scripts, const QByteArray& extraLines = {}) {
  const QByteArray usage(recovered_folder::kRunScriptUsage);
  QByteArray text = usage + extraLines;
  for (const QString& script : scripts) text += recovered_folder::kRunLinePrefix + script.toLocal8Bit() + "\n";
  return text + usage;
}

// The completion marker a recovery writes last; a folder without it is one
// whose recovery did not finish.
using recovered_folder::kCompletionMarker;

// A folder as a finished recovery leaves it: with its completion marker,
// which a test of an unfinished one removes.
class TestFolder {
 public:
  TestFolder() : scripts_(QDir::tempPath() + "/vorl_exec-test-XXXXXX") {
    Write(kCompletionMarker, "State: complete\nEngine: Kestrune test\n");
  }
  // Ends in a separator, as the wizard takes it.
  QString Path() const { return scripts_.path() + "/"; }
  QString File(const QString& name) const { return Path() + name; }
  void Write(const QString& name, const QByteArray& content) const { WriteFile(File(name), content); }
  QStringList Calls() const {
    QStringList calls = QString::fromLocal8Bit(ReadAll(File("calls.txt"))).split('\n');
    calls.removeAll(QString());
    return calls;
  }
  QByteArray Log() const { return ReadAll(File(recovered_folder::kWizardLog)); }

 private:
  QTemporaryDir scripts_;
};

// A server root whose bin folder holds the stand-in as "isql".
class StandInServer {
 public:
  StandInServer() : root_(QDir::tempPath() + "/vorl_exec-server-XXXXXX") {
    QDir(root_.path()).mkdir("bin");
    QFile::copy(STAND_IN_ISQL, Bin() + "isql");
    QFile::setPermissions(Bin() + "isql", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  }
  QString Root() const { return root_.path() + "/"; }
  QString Bin() const { return Root() + "bin/"; }

 private:
  QTemporaryDir root_;
};
