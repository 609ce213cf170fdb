// A rebuild never drops or overwrites a database it did not create: a file
// that already has the name of the new database may be anyone's database,
// so it is replaced only when the user says so.
#pragma once

#include <QString>

// The file (or link) of the folder that has the name of the database
// database.sql creates; empty when there is none.
QString ExistingDatabase(const QString& scriptsFolder);
