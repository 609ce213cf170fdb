#include "IsqlMessages.h"

#include <QRegularExpression>

namespace {

// isql says this on starting without a database; the scripts connect themselves.
const QString kNoDatabaseYet = QStringLiteral("Use CONNECT or CREATE DATABASE to specify a database");
const QString kFailureStart = QStringLiteral("Statement failed");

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

struct Block {
  QStringList lines;
  StatementFailure failure;
};

// One block per complaint: a failed statement from its "Statement failed"
// line to its location line, any other line on its own.
QList<Block> CutIntoBlocks(const QStringList& lines) {
  QList<Block> blocks;
  bool open = false;
  for (const QString& line : lines) {
    if (!open || line.startsWith(kFailureStart)) {
      blocks.append(Block{{}, {line}});
      open = line.startsWith(kFailureStart);
    }
    blocks.last().lines << line;
    const QRegularExpressionMatch location = LocationLine().match(line);
    if (open && location.hasMatch()) {
      blocks.last().failure = {line, StatementLine(location, blocks.last().lines)};
      open = false;
    }
  }
  return blocks;
}

// On a fresh folder database.sql's CONNECT finds no database yet, and that
// is the only failure it may have: any other reason a database cannot be
// opened (rights, a damaged file) still counts.
bool IsFreshDatabaseConnect(const Block& block) {
  const QString text = block.lines.join(QLatin1Char('\n'));
  return text.contains(QLatin1String("I/O error during \"open\" operation")) &&
         text.contains(QLatin1String("No such file or directory"));
}

}  // namespace

ScriptMessages ReadScriptMessages(const QStringList& lines, bool createsTheDatabase) {
  QStringList complaints = lines;
  if (!complaints.isEmpty() && complaints.first() == kNoDatabaseYet) complaints.removeFirst();
  QList<Block> blocks = CutIntoBlocks(complaints);
  if (createsTheDatabase && !blocks.isEmpty() && IsFreshDatabaseConnect(blocks.first())) blocks.removeFirst();

  ScriptMessages messages;
  for (const Block& block : blocks) {
    messages.lines << block.lines;
    messages.failures << block.failure;
  }
  return messages;
}
