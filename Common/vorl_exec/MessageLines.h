// How the SQL tool's error output becomes lines of the message list.
#pragma once

#include <QByteArray>
#include <QStringList>

// Cut at every line feed, without a carriage return just before it; the text
// after the last line feed is not a line; tabs become three spaces; empty
// lines are left out.
QStringList SplitMessageLines(const QByteArray& captured);
