// The script text a failure points at, so that the summary shows the
// statement and not only its line number.
#pragma once

#include <QString>

#include "IsqlMessages.h"

// The first line from the failure's statement line on that holds more than a
// comment, cut to a list line's length. Empty when the script has no such
// line or isql named none.
QString StatementText(const QString& scriptPath, const StatementFailure& failure);
