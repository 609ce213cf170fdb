// What the command line asks for, which server runs the scripts, and whether
// that server can rebuild the folder at all.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "ScriptList.h"
#include "ServerInstall.h"

struct WizardArguments {
  // The recovered folder: every argument after the options, joined by
  // spaces, as a folder may hold them.
  QString folder;
  // --firebird DIR: the server the user named.
  QString firebird;
  // --insert-scripts: no rows files, every row through its INSERT script.
  bool insertScripts = false;
  // --replace-database: a file with the new database's name may be replaced.
  bool replaceDatabase = false;
  // --incomplete: a folder without kestrune's completion marker is rebuilt.
  bool incomplete = false;
  // --password-stdin: the password for isql is the first line of standard input.
  bool passwordStdin = false;
  // --verify-only: no script runs; the database already rebuilt in the
  // folder is counted against its report.json (--batch only).
  bool verifyOnly = false;
  bool help = false;
  // What was wrong with the options; nothing else is set then.
  QString error;
};

// Options come first: --firebird DIR (or --firebird=DIR), --insert-scripts,
// --replace-database, --incomplete, --password-stdin, --verify-only, --help (-h),
// and "--" to end them.
WizardArguments ParseWizardArguments(const QStringList& arguments);

struct ServerChoice {
  ServerInstall server;
  // The folder the user named, when the server came from a name: a folder
  // without the tool is then an error of its own, never a reason to look
  // elsewhere.
  QString namedFolder;
};

// The folder of --firebird, otherwise the one the server variable names,
// otherwise whatever FindServerDirectory finds.
ServerChoice ChooseServer(const QString& firebirdOption, const QProcessEnvironment& environment);

// Whether the server's engine writes an older on-disk structure than the
// recovered database's; false when either is unknown.
bool IsDowngrade(const ServerInstall& server, const RecoveredOds& ods);

// Why the server cannot rebuild the folder; empty when it can, or when the
// server's engine is unknown. A folder of a newer structure than the server
// writes goes only into a server the user named (on the command line, in
// the environment or by picking it): one of Firebird 5 (ODS 13.1) or 4 into
// Firebird 4, or into Firebird 3 when no column or domain of its scripts has
// a type of Firebird 4's, which the refusal lists otherwise. The scripts
// may then still use what the server lacks, which fails as a statement.
QString OdsRefusal(const ServerInstall& server, bool serverNamed, const RecoveredOds& ods,
                   const QString& scriptsFolder);
