// How isql would read a stored source text, and the terminator a statement
// holding it gets. Every way of ending a text inside something isql reads
// past the terminator is a case here; isql-fb 3 and 4 split statements the
// same way for each of them.
#include <gtest/gtest.h>

#include <string>

#include "scripts/statement_terminator.h"
#include "scripts/stored_text_scan.h"

namespace {

using F = StoredTextFault;

TEST(StoredTextScanTest, ReadsQuotesAndCommentsAsIsqlDoes) {
  const struct {
    std::string text;
    StoredTextFault fault;
    bool endsInLineComment;
    bool holdsStatementEnd;
    bool bracketsMatch = true;
  } cases[] = {
      {"", F::kNone, false, false},
      {"SELECT ID FROM T WHERE NAME <> 'a;b'", F::kNone, false, false},
      {"BEGIN X = 1; SUSPEND; END", F::kNone, false, true},
      // Doubled quotes stay inside.
      {"'it''s' || \"A\"\"B\"", F::kNone, false, false},
      {"'it''s", F::kOpenString, false, false},
      {"'x';SHELL touch CANARY;--'", F::kNone, true, true},
      {"'x", F::kOpenString, false, false},
      {"'x''", F::kOpenString, false, false},
      {"\"x", F::kOpenQuotedName, false, false},
      {"\"x\"\"", F::kOpenQuotedName, false, false},
      // A quote inside a comment is no quote, and the other way round.
      {"/* it's */ 1", F::kNone, false, false},
      {"-- it's\n1", F::kNone, false, false},
      {"'/*' || '--'", F::kNone, false, false},
      {"1 /* open", F::kOpenComment, false, false},
      {"1 /* a /* b */ ; */", F::kNone, false, true},
      {"1 /*/", F::kOpenComment, false, false},
      // A text ending inside a line comment is one piece only when a line
      // break follows it before the terminator.
      {"1 -- note", F::kNone, true, false},
      {"1 -- note\n", F::kNone, false, false},
      {"1 -", F::kNone, false, false},
      // Alternative quoting: the four bracket pairs, any other delimiter
      // closes with itself; quotes and ';' inside are text.
      {"q'{it's;}'", F::kNone, false, false},
      {"Q'(a')b)'", F::kNone, false, false},
      {"q'[a]']'", F::kOpenString, false, false},
      {"q'<a'>'", F::kNone, false, false},
      {"q'!a'b!'", F::kNone, false, false},
      {"q'{a\n;b}'", F::kNone, false, false},
      {"q'{x';SHELL touch CANARY;--", F::kOpenAlternativeString, false, false},
      {"q'{a}", F::kOpenAlternativeString, false, false},
      // isql takes q' for alternative quoting even right after a name.
      {"abq'{'}'", F::kNone, false, false},
      {"seq'x", F::kOpenAlternativeString, false, false},
      {"q'", F::kBadAlternativeDelimiter, false, false},
      {"q'' '", F::kBadAlternativeDelimiter, false, false},
      {"q' a '", F::kBadAlternativeDelimiter, false, false},
      {std::string("'a\0b'", 5), F::kZeroByte, false, false},
      // Brackets count outside quotes and comments only.
      {"(NAME || ')' || \"(\") /* ( */ -- (", F::kNone, true, false},
      {"(NAME || 'x' --')", F::kNone, true, false, false},
      {"NAME) || (X", F::kNone, false, false, false},
  };
  for (const auto& c : cases) {
    const StoredTextScan scan = ScanStoredText(c.text);
    EXPECT_EQ(scan.fault, c.fault) << c.text;
    EXPECT_EQ(scan.endsInLineComment, c.endsInLineComment) << c.text;
    EXPECT_EQ(scan.holdsStatementEnd, c.holdsStatementEnd) << c.text;
    EXPECT_EQ(scan.bracketsMatch, c.bracketsMatch) << c.text;
  }
}

// Healthy statements keep their ";"; one holding a ';' anywhere gets a
// terminator of its own and gives ";" back to the statements after it.
TEST(TerminatedStatementTest, EndsWithATerminatorTheStatementDoesNotHold) {
  const struct {
    const char* statement;
    const char* terminated;
  } cases[] = {
      {"CREATE VIEW V AS SELECT 1 FROM T", "CREATE VIEW V AS SELECT 1 FROM T;"},
      {"CREATE VIEW V AS SELECT ';' FROM T", "SET TERM ^! ;\nCREATE VIEW V AS SELECT ';' FROM T^!\nSET TERM ; ^!"},
      {"CHECK (A <> '^!;')", "SET TERM ^!1 ;\nCHECK (A <> '^!;')^!1\nSET TERM ; ^!1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminatedStatement(c.statement), c.terminated) << c.statement;
}

}  // namespace
