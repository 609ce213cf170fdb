// The user and password the server's tools run the scripts as. isql and gfix
// read them from ISC_USER and ISC_PASSWORD, Firebird's own variables, so they
// never stand on a command line (which every user of the machine can read)
// nor in a script or the log.
#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for the tools: its own ISC_USER, else SYSDBA, the owner the
// rebuilt database had; the given password, when there is one, in place of
// the environment's ISC_PASSWORD.
QProcessEnvironment WithCredentials(QProcessEnvironment environment, const QString& password);
