#include "StatementText.h"

#include <QFile>

namespace {

// Long enough to tell the statement, short enough for one line of the list:
// the engine's inserts run to many kilobytes.
constexpr int kShownLength = 100;

bool HoldsOnlyAComment(const QByteArray& line) {
  return line.isEmpty() || line.startsWith("--") || (line.startsWith("/*") && line.endsWith("*/"));
}

QString Shortened(const QByteArray& line) {
  const QString text = QString::fromLocal8Bit(line);
  return text.size() <= kShownLength ? text : text.left(kShownLength) + QStringLiteral("...");
}

}  // namespace

QString StatementText(const QString& scriptPath, const StatementFailure& failure) {
  if (failure.statementLine <= 0) return {};
  QFile script(scriptPath);
  if (!script.open(QIODevice::ReadOnly)) return {};
  for (int number = 1; !script.atEnd(); ++number) {
    const QByteArray line = script.readLine().trimmed();
    if (number >= failure.statementLine && !HoldsOnlyAComment(line)) return Shortened(line);
  }
  return {};
}
