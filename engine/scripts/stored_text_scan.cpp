#include "scripts/stored_text_scan.h"

namespace {

// The closing delimiter of q'<open>...<close>': the four bracket pairs close
// with their partner, any other character with itself.
char AlternativeClose(char open) {
  switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
  }
}

// Delimiters isql and the server might read differently, or that make the
// literal's end ambiguous: no honest source needs them.
bool IsUsableDelimiter(char c) {
  return c != '\'' && c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// Reads the text with the states isql keeps while it looks for the
// terminator. Each branch moves at least one byte forward.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  StoredTextScan Run() {
    if (text_.find('\0') != std::string_view::npos) return StoredTextScan{StoredTextFault::kZeroByte};
    while (at_ < text_.size()) {
      const StoredTextFault fault = Step();
      if (fault != StoredTextFault::kNone) return StoredTextScan{fault};
    }
    const bool bracketsMatch = openBrackets_ == 0 && !closedUnopened_;
    return {StoredTextFault::kNone, endsInLineComment_, holdsStatementEnd_, bracketsMatch};
  }

 private:
  bool At(size_t offset, char c) const { return at_ + offset < text_.size() && text_[at_ + offset] == c; }

  StoredTextFault Step() {
    const char c = text_[at_];
    if ((c == 'q' || c == 'Q') && At(1, '\'')) return SkipAlternativeString();
    if (c == '\'' || c == '"') return SkipDoubledQuote(c);
    if (c == '-' && At(1, '-')) return SkipLineComment();
    if (c == '/' && At(1, '*')) return SkipBlockComment();
    if (c == ';') holdsStatementEnd_ = true;
    if (c == '(' || c == ')') CountBracket(c);
    ++at_;
    return StoredTextFault::kNone;
  }

  void CountBracket(char c) {
    if (c == '(') {
      ++openBrackets_;
    } else if (openBrackets_ == 0) {
      closedUnopened_ = true;
    } else {
      --openBrackets_;
    }
  }

  // '..' and "..": a doubled quote stands for one and does not end it.
  StoredTextFault SkipDoubledQuote(char quote) {
    for (size_t next = at_ + 1; next < text_.size(); ++next) {
      if (text_[next] != quote) continue;
      if (next + 1 < text_.size() && text_[next + 1] == quote) {
        ++next;
        continue;
      }
      at_ = next + 1;
      return StoredTextFault::kNone;
    }
    return quote == '"' ? StoredTextFault::kOpenQuotedName : StoredTextFault::kOpenString;
  }

  // isql takes q' as the start of an alternative string wherever it stands,
  // even right after a name: so does the scan.
  StoredTextFault SkipAlternativeString() {
    const size_t delimiterAt = at_ + 2;
    if (delimiterAt >= text_.size() || !IsUsableDelimiter(text_[delimiterAt])) {
      return StoredTextFault::kBadAlternativeDelimiter;
    }
    const char close = AlternativeClose(text_[delimiterAt]);
    for (size_t next = delimiterAt + 1; next + 1 < text_.size(); ++next) {
      if (text_[next] == close && text_[next + 1] == '\'') {
        at_ = next + 2;
        return StoredTextFault::kNone;
      }
    }
    return StoredTextFault::kOpenAlternativeString;
  }

  StoredTextFault SkipLineComment() {
    const size_t end = text_.find('\n', at_ + 2);
    if (end == std::string_view::npos) {
      at_ = text_.size();
      endsInLineComment_ = true;
    } else {
      at_ = end + 1;
    }
    return StoredTextFault::kNone;
  }

  // Comments do not nest, for isql as for the server.
  StoredTextFault SkipBlockComment() {
    const size_t end = text_.find("*/", at_ + 2);
    if (end == std::string_view::npos) return StoredTextFault::kOpenComment;
    at_ = end + 2;
    return StoredTextFault::kNone;
  }

  std::string_view text_;
  size_t at_ = 0;
  bool endsInLineComment_ = false;
  bool holdsStatementEnd_ = false;
  size_t openBrackets_ = 0;
  bool closedUnopened_ = false;
};

}  // namespace

StoredTextScan ScanStoredText(std::string_view text) { return Scanner(text).Run(); }

const char* StoredTextFaultText(StoredTextFault fault) {
  switch (fault) {
    case StoredTextFault::kNone: return "it is one piece";
    case StoredTextFault::kZeroByte: return "it holds a zero byte";
    case StoredTextFault::kOpenString: return "it ends inside a quoted string";
    case StoredTextFault::kOpenAlternativeString: return "it ends inside a q'..' string";
    case StoredTextFault::kBadAlternativeDelimiter: return "a q'..' string has no usable delimiter";
    case StoredTextFault::kOpenQuotedName: return "it ends inside a quoted name";
    case StoredTextFault::kOpenComment: return "it ends inside a /* comment";
  }
  return "it cannot be read";
}
