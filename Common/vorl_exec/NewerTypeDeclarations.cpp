#include "NewerTypeDeclarations.h"

#include <QFile>

#include "ScriptList.h"

#include <cctype>
#include <vector>

namespace {

struct Token {
  QByteArrayView text;
  bool word = false;  // a name or keyword, quoted or not
};

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

// The end of a quoted run that starts at bytes[at]: a doubled quote stands
// inside it; an unclosed one runs to the end.
qsizetype QuotedEnd(QByteArrayView bytes, qsizetype at, char quote) {
  for (qsizetype i = at + 1; i < bytes.size(); ++i) {
    if (bytes[i] != quote) continue;
    if (i + 1 < bytes.size() && bytes[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return bytes.size();
}

// The script's tokens without blanks, comments and string literals; a
// literal leaves a token of its own so that it still ends a declaration.
std::vector<Token> Tokens(QByteArrayView bytes) {
  std::vector<Token> tokens;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++at;
    } else if (c == '-' && at + 1 < bytes.size() && bytes[at + 1] == '-') {
      const qsizetype end = bytes.indexOf('\n', at);
      at = end < 0 ? bytes.size() : end;
    } else if (c == '/' && at + 1 < bytes.size() && bytes[at + 1] == '*') {
      const qsizetype end = bytes.indexOf("*/", at + 2);
      at = end < 0 ? bytes.size() : end + 2;
    } else if (c == '\'' || c == '"') {
      const qsizetype end = QuotedEnd(bytes, at, c);
      tokens.push_back({bytes.sliced(at, end - at), c == '"'});
      at = end;
    } else if (IsWordByte(c)) {
      qsizetype end = at;
      while (end < bytes.size() && IsWordByte(bytes[end])) ++end;
      tokens.push_back({bytes.sliced(at, end - at), true});
      at = end;
    } else {
      tokens.push_back({bytes.sliced(at, 1), false});
      ++at;
    }
  }
  return tokens;
}

bool Is(const std::vector<Token>& tokens, size_t i, const char* keyword) {
  return i < tokens.size() && tokens[i].word && tokens[i].text.compare(QByteArrayView(keyword), Qt::CaseInsensitive) == 0;
}

QString NameOf(const Token& token) { return QString::fromUtf8(token.text); }

// The Firebird 4 type that starts at tokens[i]; empty when none does.
QString NewerTypeAt(const std::vector<Token>& tokens, size_t i) {
  for (const char* type : {"INT128", "DECFLOAT", "BINARY", "VARBINARY"})
    if (Is(tokens, i, type)) return QString::fromLatin1(type);
  if (Is(tokens, i, "WITH") && Is(tokens, i + 1, "TIME") && Is(tokens, i + 2, "ZONE"))
    return QStringLiteral("WITH TIME ZONE");
  return {};
}

// One statement's declarations of newer types, tokens [begin, end).
void ScanStatement(const std::vector<Token>& tokens, size_t begin, size_t end, QStringList& found) {
  QString owner;
  size_t i = begin;
  if (Is(tokens, i, "CREATE") && Is(tokens, i + 1, "DOMAIN") && i + 2 < end) {
    owner = QStringLiteral("domain %1").arg(NameOf(tokens[i + 2]));
  } else if ((Is(tokens, i, "CREATE") || Is(tokens, i, "ALTER") || Is(tokens, i, "RECREATE")) &&
             Is(tokens, i + 1, "TABLE") && i + 2 < end) {
    owner = QStringLiteral("TABLE %1").arg(NameOf(tokens[i + 2]));
  } else {
    return;
  }
  QString column;
  int depth = 0;
  for (i += 3; i < end; ++i) {
    const QByteArrayView text = tokens[i].text;
    if (!tokens[i].word && (text == "(" || text == ",")) {
      if (text == "(") ++depth;
      // A column's name opens each element of the table's list.
      if (depth == 1 && i + 1 < end && tokens[i + 1].word) column = NameOf(tokens[i + 1]);
    } else if (!tokens[i].word && text == ")") {
      --depth;
    } else if ((Is(tokens, i, "ADD") || Is(tokens, i, "ALTER")) && i + 1 < end) {
      const size_t name = Is(tokens, i + 1, "COLUMN") ? i + 2 : i + 1;
      if (name < end) column = NameOf(tokens[name]);
    } else if (const QString type = NewerTypeAt(tokens, i); !type.isEmpty()) {
      const QString where = column.isEmpty() || owner.startsWith(QLatin1String("domain"))
                                ? owner
                                : QStringLiteral("%1, column %2").arg(owner, column);
      const QString item = QStringLiteral("%1: %2").arg(where, type);
      if (!found.contains(item)) found << item;
    }
  }
}

}  // namespace

QStringList NewerTypeDeclarations(QByteArrayView script) {
  const std::vector<Token> tokens = Tokens(script);
  QStringList found;
  size_t begin = 0;
  for (size_t i = 0; i <= tokens.size(); ++i) {
    if (i < tokens.size() && !(!tokens[i].word && tokens[i].text == ";")) continue;
    ScanStatement(tokens, begin, i, found);
    begin = i + 1;
  }
  return found;
}

QStringList NewerTypeDeclarations(const QString& scriptsFolder, const QStringList& scripts) {
  QStringList found;
  for (const QString& name : scripts) {
    // The folder's own scripts alone: a run script is hostile input too.
    if (!IsPlainScriptName(name)) continue;
    QFile script(scriptsFolder + name);
    if (!script.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = script.readAll();
    for (const QString& item : NewerTypeDeclarations(text))
      if (!found.contains(item)) found << item;
  }
  return found;
}
