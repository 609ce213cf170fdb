// The rows of the rebuilt database counted and held against the report of
// the recovery the folder came from.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include "RecoveredReport.h"
#include "RowVerification.h"
#include "ServerInstall.h"

// toolErrors: what the server's tool wrote while counting, for the log.
RowVerification CheckRebuiltRows(const ServerInstall& server, const QProcessEnvironment& environment,
                                 const QString& database, const RecoveredReport& report, QByteArray& toolErrors);
