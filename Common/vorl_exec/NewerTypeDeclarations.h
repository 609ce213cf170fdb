// The columns and domains of a recovered folder whose type Firebird 3 lacks:
// INT128, DECFLOAT, TIME and TIMESTAMP WITH TIME ZONE, BINARY and VARBINARY,
// all of them Firebird 4's. A folder of a newer database rebuilds into
// Firebird 3 only without them.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// "TABLE T, column C: INT128" and "domain D: DECFLOAT" for every declaration
// of such a type in one script's CREATE TABLE, ALTER TABLE and CREATE DOMAIN
// statements; names as the script spells them. Text in literals and
// comments, and quoted names, never count.
QStringList NewerTypeDeclarations(QByteArrayView script);

// The same for the folder's scripts (file names relative to it), in their order.
QStringList NewerTypeDeclarations(const QString& scriptsFolder, const QStringList& scripts);
