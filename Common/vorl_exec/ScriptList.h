// The scripts named by the engine's run script, and what the wizard shows
// about each of them.
#pragma once

#include <QString>
#include <QStringList>

// Every line that starts with "%1isql.exe -i " gives the rest of the line as
// one script name, in file order; a run script that cannot be read gives none.
QStringList LoadScriptList(const QString& runScriptPath);

// A name the wizard may run: a file name inside the scripts folder, never a
// path that leads elsewhere.
bool IsPlainScriptName(const QString& name);

// The scripts page's size column: "<n> bytes", or "Not found" for a missing,
// empty or refused file.
QString ScriptSizeText(const QString& scriptsFolder, const QString& name);

// The first "*.gdb" file of the folder, by name; empty when there is none.
QString FindNewDatabase(const QString& scriptsFolder);

// The on-disk structure version of the database a folder was recovered from,
// as the engine notes it on the first line of the folder's database.sql:
// "/* Recovered from ODS 13.0 */". Without that line the folder comes from an
// older structure, which every server rebuilds: major 0.
struct RecoveredOds {
  int major = 0;
  int minor = 0;
};
RecoveredOds ReadRecoveredOds(const QString& scriptsFolder);
