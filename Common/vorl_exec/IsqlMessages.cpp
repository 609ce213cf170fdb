#include "IsqlMessages.h"

#include <QRegularExpression>

namespace {

const QString kFailureStart = QStringLiteral("Statement failed");
// A statement that worked and drew a warning, such as a dialect 1 source's
// DATE ("DATE data type is now called TIMESTAMP"); its reasons follow on
// lines that start with '-'.
const QString kWarningStart = QStringLiteral("SQL warning code");

// The line that ends a failure block and tells where the statement is.
const QRegularExpression& LocationLine() {
  static const QRegularExpression location(QStringLiteral("^(At|After) line (\\d+) in file "));
  return location;
}

// The server's position of an error inside the statement, as in "-At line 1,
// column 13" or "-Token unknown - line 4, column 1".
const QRegularExpression& PositionInStatement() {
  static const QRegularExpression position(QStringLiteral("^-.*\\bline (\\d+), column \\d+"));
  return position;
}

// "After line N": the statement follows line N. "At line N": isql adds the
// server's line inside the statement to the line it counts the statement
// from, which is the one after the previous statement's terminator.
int StatementLine(const QRegularExpressionMatch& location, const QStringList& block) {
  const int line = location.captured(2).toInt();
  if (location.captured(1) == QLatin1String("After")) return line + 1;
  for (const QString& message : block) {
    const QRegularExpressionMatch position = PositionInStatement().match(message);
    if (position.hasMatch()) return qMax(1, line - position.captured(1).toInt() + 1);
  }
  return line;
}

// Lines of a failure block that frame its message rather than say what
// went wrong.
bool IsFraming(const QString& message) {
  static const QRegularExpression framing(
      QStringLiteral("^(Dynamic SQL Error|SQL error code = -?\\d+|At line \\d+, column \\d+)$"));
  return framing.match(message).hasMatch();
}

// A reason longer than this would bury the summary; the log keeps it whole.
constexpr qsizetype kReasonLength = 200;

// The server's messages between "Statement failed" and the location line,
// joined: e.g. "unsuccessful metadata update; CREATE TRIGGER T failed;
// Column unknown; NEW.B".
QString Reason(const QStringList& block) {
  QStringList parts;
  for (qsizetype i = 1; i + 1 < block.size(); ++i) {
    QString message = block[i].trimmed();
    if (message.startsWith(QLatin1Char('-'))) message.remove(0, 1);
    if (!message.isEmpty() && !IsFraming(message)) parts << message;
  }
  const QString reason = parts.join(QStringLiteral("; "));
  return reason.size() > kReasonLength ? reason.left(kReasonLength) + QStringLiteral("...") : reason;
}

struct Block {
  QStringList lines;
  StatementFailure failure;
  bool warning = false;
};

bool ContinuesWarning(const QList<Block>& blocks, const QString& line) {
  return !blocks.isEmpty() && blocks.last().warning && line.startsWith(QLatin1Char('-'));
}

// One block per complaint: a failed statement from its "Statement failed"
// line to its location line, a warning with its reasons, any other line on
// its own.
QList<Block> CutIntoBlocks(const QStringList& lines) {
  QList<Block> blocks;
  bool open = false;
  for (const QString& line : lines) {
    if ((!open && !ContinuesWarning(blocks, line)) || line.startsWith(kFailureStart)) {
      blocks.append(Block{{}, {line}, !open && line.startsWith(kWarningStart)});
      open = line.startsWith(kFailureStart);
    }
    blocks.last().lines << line;
    const QRegularExpressionMatch location = LocationLine().match(line);
    if (open && location.hasMatch()) {
      blocks.last().failure = {line, StatementLine(location, blocks.last().lines), Reason(blocks.last().lines)};
      open = false;
    }
  }
  return blocks;
}

}  // namespace

ScriptMessages ReadScriptMessages(const QStringList& lines) {
  ScriptMessages messages;
  for (const Block& block : CutIntoBlocks(lines)) {
    messages.lines << block.lines;
    if (!block.warning) messages.failures << block.failure;
  }
  return messages;
}
