/*
 * Cuts captured bytes into lines ended by a newline, without carriage returns or empty lines, and
 * with each tab as three spaces.
 */
#include "MessageLines.h"

QStringList SplitMessageLines(const QByteArray& captured) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype end = captured.indexOf('\n'); end >= 0; end = captured.indexOf('\n', start)) {
    QByteArray line = captured.mid(start, end - start);
    start = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    line.replace('\t', "   ");
    if (!line.isEmpty()) lines << QString::fromLocal8Bit(line);
  }
  return lines;
}
