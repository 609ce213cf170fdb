/*
 * Decides whether a stored text can go into a statement and hands back a copy of it, or nothing.
 * Both entry points scan the text once and let FaultOf judge the scan. SourceOrBlr also has
 * ShapeFault check the first word and look for GDML, and turns to its callback only when one of
 * these tests refuses the source. Refusals travel as C strings, null meaning usable, and end up in
 * the log line that names the object and the part.
 */
#include "scripts/usable_stored_text.h"

#include <cctype>

#include "logger/logger.h"
#include "scripts/stored_text_scan.h"

namespace {

// Why the text cannot be used; null when it can.
const char* FaultOf(const StoredTextScan& scan, StoredTextKind kind) {
  // This test holds for both kinds. The ';' and bracket tests below are for expressions only,
  // since a body ends its own statements with ';'.
  if (!scan.IsOnePiece()) return StoredTextFaultText(scan.fault);
  if (kind == StoredTextKind::kPsqlBody) return nullptr;
  if (scan.holdsStatementEnd) return "it holds a ';' outside quotes and comments";
  if (!scan.bracketsMatch) return "its brackets do not match";
  return nullptr;
}

// The first word of the text outside comments and blanks, upper-cased.
std::string FirstWord(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
    } else if (text.substr(at, 2) == "--") {
      // The search stops on the line break itself, which the next round skips as a blank. An
      // unclosed comment leaves at as npos, which ends this loop and the next, so the word comes
      // back empty.
      at = text.find('\n', at);
    } else if (text.substr(at, 2) == "/*") {
      at = text.find("*/", at + 2);
      if (at != std::string_view::npos) at += 2;
    } else {
      break;
    }
  }
  std::string word;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // A bracket counts only before any letter: "(SELECT 1" gives "(", while "CHECK(A > 0)" gives
    // "CHECK" because the bracket there ends the word.
    if (c == '(' && word.empty()) return "(";
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
    word.push_back(static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c));
  }
  return word;
}

// A GDML operator outside quotes and comments: a lone '|' (SQL's is '||')
// or the word MISSING (SQL's IS NULL).
bool HoldsGdml(std::string_view text) {
  char quote = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      // A doubled quote needs no case of its own: in 'it''s' the second quote closes the text and
      // the third opens it again, with nothing between them to be misread.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (text.substr(at, 2) == "--") {
      at = text.find('\n', at);
      if (at == std::string_view::npos) return false;
    } else if (text.substr(at, 2) == "/*") {
      at = text.find("*/", at + 2);
      if (at == std::string_view::npos) return false;
      ++at;
    } else if (c == '|') {
      // Both bars of "||" are skipped together, or the second would be taken for a lone one.
      if (at + 1 < text.size() && text[at + 1] == '|') {
        ++at;
      } else {
        return true;
      }
    } else if ((c == 'm' || c == 'M') && (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1])))) {
      std::string word;
      // The word is read to its end, with '_' and '$', so a column such as MISSING_ID does not
      // match.
      for (size_t i = at; i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                                  text[i] == '$');
           ++i) {
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
      }
      if (word == "MISSING") return true;
    }
  }
  return false;
}

// Why the source is not SQL of its shape; null when it is.
const char* ShapeFault(std::string_view text, SourceShape shape) {
  const std::string word = FirstWord(text);
  switch (shape) {
    case SourceShape::kDefault:
      if (word != "DEFAULT") return "it does not start with DEFAULT";
      break;
    case SourceShape::kCheck:
      if (word != "CHECK") return "it does not start with CHECK";
      break;
    case SourceShape::kSelect:
      // WITH opens a query that has common table expressions, and "(" one that stands in brackets.
      if (word != "SELECT" && word != "WITH" && word != "(") return "it does not start with SELECT";
      break;
    case SourceShape::kCondition:
      if (word != "WHERE") return "it does not start with WHERE";
      break;
    case SourceShape::kExpression: break;
  }
  return HoldsGdml(text) ? "it holds an operator of GDML" : nullptr;
}

}  // namespace

std::optional<std::string> UsableStoredText(std::string_view text, StoredTextKind kind, Logger& log,
                                            std::string_view object, std::string_view part) {
  const StoredTextScan scan = ScanStoredText(text);
  if (const char* fault = FaultOf(scan, kind)) {
    // The views need not end in a zero byte, so each is printed with its length as the precision.
    log.ErrorFormat("%.*s: its %.*s is not used: %s", static_cast<int>(object.size()), object.data(),
                    static_cast<int>(part.size()), part.data(), fault);
    return std::nullopt;
  }
  std::string usable(text);
  // Without the line break, whatever the caller appends would become part of the comment.
  if (scan.endsInLineComment) usable.push_back('\n');
  return usable;
}

std::optional<std::string> SourceOrBlr(std::string_view text, SourceShape shape, const BlrText& fromBlr, Logger& log,
                                       std::string_view object, std::string_view part) {
  const StoredTextScan scan = ScanStoredText(text);
  // Empty text needs its own test, because ShapeFault would accept it as a kExpression, which may
  // start with anything.
  const char* fault = text.empty() ? "it is lost" : FaultOf(scan, StoredTextKind::kExpression);
  if (fault == nullptr) fault = ShapeFault(text, shape);
  if (fault == nullptr) {
    std::string usable(text);
    if (scan.endsInLineComment) usable.push_back('\n');
    return usable;
  }
  // This wording is also a mark: it stays when fromBlr is empty, and the test below compares
  // against it to return without an ERROR line when there was neither a source nor a BLR.
  std::string why = "there is none";
  if (std::optional<std::string> decompiled = fromBlr ? fromBlr(why) : std::nullopt) {
    log.InfoFormat("WARNING: %.*s: its %.*s is not used: %s; rebuilt from its BLR", static_cast<int>(object.size()),
                   object.data(), static_cast<int>(part.size()), part.data(), fault);
    return decompiled;
  }
  if (text.empty() && why == "there is none") return std::nullopt;
  log.ErrorFormat("%.*s: its %.*s is not used: %s; its BLR is not used either: %s", static_cast<int>(object.size()),
                  object.data(), static_cast<int>(part.size()), part.data(), fault, why.c_str());
  return std::nullopt;
}
