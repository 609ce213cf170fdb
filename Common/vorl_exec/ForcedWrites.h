// Forced writes make the server wait for the disk at every page it writes,
// which a rebuild of millions of rows pays for many times over. Like
// Firebird's own restore, the rebuild fills the new database with forced
// writes off and turns them on once the last script has run.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include "ServerInstall.h"

// The database the folder's database.sql creates, as a path in the folder;
// empty when its CREATE DATABASE names no plain file of the folder.
QString NewDatabasePath(const QString& scriptsFolder);

// Sets the database's write mode with the server's maintenance tool; false
// when the tool is missing or refused. output: what the tool said.
bool SetForcedWrites(const ServerInstall& server, const QProcessEnvironment& environment, const QString& database,
                     bool on, QByteArray& output);
