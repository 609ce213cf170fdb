// The BLR decompiler on BLR as Firebird 3 and 4 store it (read from their
// catalogues with isql's SET BLOB ALL), and on BLR no server wrote: cut
// short, nested without end, holding verbs it does not know. Every text it
// gives must also pass the stored-text scan, as any source text must.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "catalogue/blr_verbs.h"
#include "scripts/blr_decompiler.h"
#include "scripts/stored_text_scan.h"

namespace {

using namespace blr;

// Takes ints so that verb constants, lengths and characters can stand in one list. Each is cut to
// its low byte: 0xE2 keeps its bit pattern even where char is signed.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// A BLR of one expression: version, the expression, end of command.
std::string Expression(const std::string& body) { return Bytes({kVersion5}) + body + Bytes({kEndOfCommand}); }

// A field by name: the verb, stream 0, one byte of length, then the name without a closing zero,
// so Field("A") is kField, 0, 1, 'A'. The single length byte limits names to 255 bytes. The
// string_view parameter lets a case pass a name that holds a zero byte by giving its length.
std::string Field(std::string_view name) {
  return Bytes({kField, 0, static_cast<int>(name.size())}) + std::string(name);
}
// A text literal: two bytes for the character set (0, NONE), two for the length, low byte first,
// then the text. Only the low length byte is filled in, so a text here may have at most 255 bytes.
// Text("N") is kLiteral, kText2, 0, 0, 1, 0, 'N'.
std::string Text(std::string_view text) {
  return Bytes({kLiteral, kText2, 0, 0, static_cast<int>(text.size()), 0}) + std::string(text);
}
// A 32-bit literal: the scale as a signed byte holding a power of ten, then the value with its low
// byte first. Long(-2, -525) gives the scale byte 0xFE and the bytes F3 FD FF FF, and stands for
// -5.25; Long(0, 100) is plain 100.
std::string Long(int scale, int32_t value) {
  return Bytes({kLiteral, kLong, scale & 0xFF, value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF,
                (value >> 24) & 0xFF});
}
// A field by number: the verb, stream 0, then field 0 in two bytes. In a domain's check that is
// the value under test, which the SQL calls VALUE. The same verb with another stream is refused in
// RefusesWhatItCannotRead.
const std::string kValue = Bytes({kFid, 0, 0, 0});

struct Case {
  const char* what;
  BlrUse use;
  std::string blr;
  const char* sql;
};

// BLR puts each operator before its operands, so the rows read from the outside in. In the first
// one, the outer kOr takes the second kOr as its left side, with the tests for 'N' and 'M', and
// the kMissing test as its right. Lengths in a CAST are bytes: 80 bytes in UTF8, at 4 a character,
// come out as CHAR(20). A SUBSTRING start is stored less one: 2 - 1 gives FROM 2, while a bare
// field S has to become S + 1.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"domain check with OR and IS NULL", BlrUse::kDomainCheck,
       Expression(Bytes({kOr, kOr, kEql}) + kValue + Text("N") + Bytes({kEql}) + kValue + Text("M") +
                  Bytes({kMissing}) + kValue),
       "CHECK ((((VALUE = 'N') OR (VALUE = 'M')) OR (VALUE IS NULL)))"},
      {"BETWEEN of scaled literals and NOT IN", BlrUse::kDomainCheck,
       Expression(Bytes({kAnd, kBetween}) + kValue + Long(-2, -525) + Long(0, 100) + Bytes({kNot, kOr, kEql}) +
                  kValue + Long(0, 3) + Bytes({kEql}) + kValue + Long(0, 4)),
       "CHECK (((VALUE BETWEEN -5.25 AND 100) AND (VALUE NOT IN (3, 4))))"},
      {"LIKE with ESCAPE, CONTAINING, STARTING WITH", BlrUse::kDomainCheck,
       Expression(Bytes({kOr, kOr, kAnsiLike}) + kValue + Text("A%") + Text("\\") + Bytes({kContaining}) + kValue +
                  Text("x") + Bytes({kStarting}) + kValue + Text("y")),
       "CHECK ((((VALUE LIKE 'A%' ESCAPE '\\') OR (VALUE CONTAINING 'x')) OR (VALUE STARTING WITH 'y')))"},
      {"a quote inside a text", BlrUse::kDefault, Expression(Text("it's")), "DEFAULT 'it''s'"},
      {"a text that holds a terminator and a comment", BlrUse::kDefault, Expression(Text("x';--")),
       "DEFAULT 'x'';--'"},
      {"a control byte goes in hexadecimal", BlrUse::kDefault, Expression(Text(std::string_view("a\0b", 3))),
       "DEFAULT x'610062'"},
      {"double kept as its digits", BlrUse::kDefault,
       Expression(Bytes({kLiteral, kDouble, 5, 0, '2', '.', '5', 'e', '3'})), "DEFAULT 2.5e3"},
      {"BIGINT", BlrUse::kDefault,
       Expression(Bytes({kLiteral, kInt64, 0, 0x35, 0x1C, 0xDC, 0xDF, 0x02, 0, 0, 0})), "DEFAULT 12345678901"},
      {"scaled default", BlrUse::kDefault, Expression(Long(-2, 150)), "DEFAULT 1.50"},
      {"context values", BlrUse::kDefault, Expression(Bytes({kUserName})), "DEFAULT CURRENT_USER"},
      {"Firebird 4's timestamp", BlrUse::kDefault, Expression(Bytes({kCurrentTimestamp2, 3})),
       "DEFAULT CURRENT_TIMESTAMP(3)"},
      {"Firebird 4's local timestamp", BlrUse::kDefault, Expression(Bytes({kLocalTimestamp, 3})),
       "DEFAULT LOCALTIMESTAMP(3)"},
      // Day 58850 is 2 January 2020; 367890000 ten-thousandths of a second
      // are 10:13:9, as the row scripts write it.
      {"date literal", BlrUse::kDefault, Expression(Bytes({kLiteral, kSqlDate, 0xE2, 0xE5, 0, 0})),
       "DEFAULT DATE '1/2/2020'"},
      {"time literal", BlrUse::kDefault, Expression(Bytes({kLiteral, kSqlTime, 0x50, 0x8E, 0xED, 0x15})),
       "DEFAULT TIME '10:13:9'"},
      {"timestamp literal", BlrUse::kDefault,
       Expression(Bytes({kLiteral, kTimestamp, 0xE2, 0xE5, 0, 0, 0x50, 0x8E, 0xED, 0x15})),
       "DEFAULT TIMESTAMP '1/2/2020 10:13:9'"},
      {"boolean literal", BlrUse::kDefault, Expression(Bytes({kLiteral, kBool, 1})), "DEFAULT TRUE"},
      {"date", BlrUse::kDefault, Expression(Bytes({kCurrentDate})), "DEFAULT CURRENT_DATE"},
      {"concatenation", BlrUse::kComputed,
       Expression(Bytes({kConcatenate, kConcatenate}) + Field("A") + Text(" ") + Field("B")), "(((A || ' ') || B))"},
      {"CASE, without the CAST the server adds", BlrUse::kComputed,
       Expression(Bytes({kCast, kText2, 0, 0, 4, 0, kValueIf, kGtr}) + Field("N") + Long(0, 0) + Text("pos") +
                  Text("zero")),
       "((CASE WHEN (N > 0) THEN 'pos' ELSE 'zero' END))"},
      {"COALESCE", BlrUse::kComputed,
       Expression(Bytes({kCast, kVarying2, 4, 0, 80, 0, kCoalesce, 2}) + Field("A") + Text("none")),
       "(COALESCE(A, 'none'))"},
      {"CAST names the character set the BLR holds", BlrUse::kComputed,
       Expression(Bytes({kAdd, kCast, kVarying2, 0, 0, 30, 0}) + Field("N") +
                  Bytes({kCast, kText2, 4, 0, 80, 0}) + Field("A")),
       "((CAST(N AS VARCHAR(30) CHARACTER SET NONE) + CAST(A AS CHAR(20) CHARACTER SET UTF8)))"},
      {"a SUBSTRING start the server did not write", BlrUse::kComputed,
       Expression(Bytes({kSubstring}) + Field("A") + Field("S") + Long(0, 3)), "(SUBSTRING(A FROM (S + 1) FOR 3))"},
      {"SUBSTRING counts from zero in BLR", BlrUse::kComputed,
       Expression(Bytes({kSubstring}) + Field("A") + Bytes({kSubtract}) + Long(0, 2) + Long(0, 1) + Long(0, 3)),
       "(SUBSTRING(A FROM 2 FOR 3))"},
      {"a negation never makes a comment", BlrUse::kComputed,
       Expression(Bytes({kSubtract}) + Field("N") + Bytes({kNegate}) + Long(0, -1)), "((N - (- -1)))"},
      {"EXTRACT", BlrUse::kComputed, Expression(Bytes({kExtract, 0}) + Field("DT")), "(EXTRACT(YEAR FROM DT))"},
      {"system function and length", BlrUse::kComputed,
       Expression(Bytes({kAdd, kSysFunction, 3, 'A', 'B', 'S', 1}) + Field("N") + Bytes({kStrlen, 1}) + Field("A")),
       "((ABS(N) + CHAR_LENGTH(A)))"},
      {"simple CASE", BlrUse::kComputed,
       Expression(Bytes({kDecode}) + Field("TY") + Bytes({1}) + Text("N") + Bytes({2}) + Long(0, 1) + Long(0, 2)),
       "((CASE TY WHEN 'N' THEN 1 ELSE 2 END))"},
      {"GEN_ID and NEXT VALUE FOR", BlrUse::kComputed,
       Expression(Bytes({kAdd, kGenId, 2, 'G', '1'}) + Long(0, 0) + Bytes({kGenId2, 2, 'G', '1'})),
       "((GEN_ID(G1, 0) + NEXT VALUE FOR G1))"},
      {"a function of the database", BlrUse::kComputed,
       Expression(Bytes({kFunction, 4, 'm', 'y', 'f', 'n', 1}) + Field("A")), "(\"myfn\"(A))"},
      {"names are quoted where they need it", BlrUse::kComputed, Expression(Field("a\"b")), "(\"a\"\"b\")"},
      {"a check constraint's trigger", BlrUse::kCheckConstraint,
       Bytes({kVersion5, kBegin, kIf, kAnd, kMissing}) + Field("A") + Bytes({kLss}) + Field("N") + Long(0, 10) +
           Bytes({kBegin, kAbort, 0, 1, 'x', kEnd, kEnd, kEnd, kEndOfCommand}),
       "CHECK (NOT ((A IS NULL) AND (N < 10)))"},
  };
  return cases;
}

// Runs the whole table in one test and asks two things of each text: that it is exactly the
// expected SQL, and that it passes the scan any stored source must pass before it goes into a
// script.
TEST(BlrDecompilerTest, GivesTheSqlOfEachConstruct) {
  for (const Case& c : Cases()) {
    // Adds the case's name to each failure below; without it a failure would point at this loop
    // and not say which row it was.
    SCOPED_TRACE(c.what);
    std::string why;
    const std::optional<std::string> sql = DecompiledBlr(c.blr, c.use, why);
    ASSERT_TRUE(sql.has_value()) << why;
    EXPECT_EQ(*sql, c.sql);
    // The scan has to look at structure and not just search for characters: 'x'';--' holds a
    // terminator and a comment mark, but inside a quoted text, where they end nothing. The
    // negation row is the opposite case: -(-1) is written "- -1" since "--1" would turn the rest
    // of the line into a comment.
    const StoredTextScan scan = ScanStoredText(*sql);
    EXPECT_TRUE(scan.IsOnePiece() && !scan.holdsStatementEnd && scan.bracketsMatch && !scan.endsInLineComment);
  }
}

TEST(BlrDecompilerTest, RefusesWhatItCannotRead) {
  const std::string deep = Bytes({kVersion5}) + std::string(10000, static_cast<char>(kNegate)) + Long(0, 1) +
                           Bytes({kEndOfCommand});
  // The short rows promise more bytes than they hold: a kLong literal needs four value bytes after
  // its scale and gets two, and a text claims 200 and has one. Doubles are stored as digits and
  // copied into the SQL as they stand, which is why "1;2" and "1--" must be refused. A minus sign
  // can be part of a number, as in an exponent, so a pair of them has a reason of its own. An
  // equality is a condition, so it is refused by its verb number where a value is due.
  const struct {
    const char* what;
    BlrUse use;
    std::string blr;
    const char* why;
  } refused[] = {
      {"empty", BlrUse::kDefault, "", "it ends early"},
      {"a version no server writes", BlrUse::kDefault, Bytes({9}) + Long(0, 1), "its version is 9"},
      {"cut inside a literal", BlrUse::kDefault, Bytes({kVersion5, kLiteral, kLong, 0, 1, 2}), "it ends early"},
      {"a text longer than the blob", BlrUse::kDefault, Bytes({kVersion5, kLiteral, kText2, 0, 0, 200, 0, 'a'}),
       "it ends early"},
      {"an unknown verb", BlrUse::kComputed, Expression(Bytes({213})), "it holds value verb 213"},
      {"a condition where a value goes", BlrUse::kComputed, Expression(Bytes({kEql}) + Long(0, 1) + Long(0, 1)),
       "it holds value verb 47"},
      {"nested without end", BlrUse::kComputed, deep, "it nests deeper than 64"},
      {"bytes after the expression", BlrUse::kDefault, Bytes({kVersion5}) + Long(0, 1) + Long(0, 2),
       "it does not end where its expression does"},
      {"a field of no stream in a check", BlrUse::kDomainCheck,
       Expression(Bytes({kMissing, kFid, 1, 0, 0})), "field 0 of stream 1 has no name"},
      {"a number literal that is no number", BlrUse::kDefault,
       Expression(Bytes({kLiteral, kDouble, 3, 0, '1', ';', '2'})), "a number literal holds a byte that is no digit"},
      {"a number literal holding a comment", BlrUse::kDefault,
       Expression(Bytes({kLiteral, kDouble, 3, 0, '1', '-', '-'})), "a number literal holds a comment"},
      {"a name with a zero byte", BlrUse::kComputed, Expression(Field(std::string_view("A\0B", 3))),
       "a name holds a control byte"},
      {"a system function of another form", BlrUse::kComputed,
       Expression(Bytes({kSysFunction, 7, 'D', 'A', 'T', 'E', 'A', 'D', 'D', 0})), "it calls DATEADD"},
      {"a check trigger that does not abort", BlrUse::kCheckConstraint,
       Bytes({kVersion5, kBegin, kIf, kMissing}) + Field("A") + Bytes({kBegin, kBegin}), "the check's trigger does not abort"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    // Fresh for each row, so that a reason left over from the row before cannot pass for this one.
    std::string why;
    // EXPECT is enough here, as nothing is read from the result: one wrong row does not hide the
    // others.
    EXPECT_EQ(DecompiledBlr(c.blr, c.use, why), std::nullopt);
    EXPECT_EQ(why, c.why);
  }
}

// View BLR as Firebird 3 writes it, with the columns the catalogue gives.
struct ViewCase {
  const char* what;
  std::string blr;
  std::vector<BlrViewColumn> columns;
  const char* sql;
};

// A table in a selection: the verb, one byte of length, the name, then the context number by which
// the rest of the BLR refers to it. Relation("T2", 2) is kRelation, 2, 'T', '2', 2.
std::string Relation(std::string_view name, int context) {
  return Bytes({kRelation, static_cast<int>(name.size())}) + std::string(name) + Bytes({context});
}
// Like Field, but with the stream given. The stream has to be the context number of a relation in
// the same BLR, which supplies the qualifier: after Relation("T2", 2), StreamField(2, "T_ID")
// comes out as T2.T_ID.
std::string StreamField(int stream, std::string_view name) {
  return Bytes({kField, stream, static_cast<int>(name.size())}) + std::string(name);
}

// A view's select list is not in its BLR: the BLR gives the tables and conditions, and the columns
// come beside it from the catalogue. Each case therefore hands over both and expects one joined
// SELECT.
TEST(BlrDecompilerTest, GivesTheSelectOfAView) {
  // A column is a context number, the name of the field it shows and BLR of its own. This one is
  // field ID of context 1 and needs no BLR; a computed column has no field name and brings an
  // expression instead.
  const BlrViewColumn id{1, "ID", {}};
  // kRse opens a selection and kEnd closes it, so a clause belongs to whichever one is still open.
  // In the JOIN case kBoolean comes before the inner kEnd and becomes ON, while kSort comes after
  // it and orders the whole. A grouped selection gets a context of its own, with a kMap that
  // numbers its values: in the GROUP BY case, field 0 of context 2 is T2.T_ID and field 1 is
  // COUNT(*). The outer condition on field 1 thus becomes HAVING (COUNT(*) > 1).
  const ViewCase cases[] = {
      {"WHERE", Bytes({kVersion5, kRse, 1}) + Relation("T", 1) + Bytes({kBoolean, kGtr}) + StreamField(1, "N") +
                    Long(0, 0) + Bytes({kEnd, kEndOfCommand}),
       {id, {1, "A", {}}}, "SELECT T.ID, T.A FROM T WHERE (T.N > 0)"},
      {"JOIN with ORDER BY",
       Bytes({kVersion5, kRse, 1, kRsStream, 2}) + Relation("T", 1) + Relation("T2", 2) + Bytes({kBoolean, kEql}) +
           StreamField(2, "T_ID") + StreamField(1, "ID") + Bytes({kEnd, kSort, 1, kDescending}) +
           StreamField(1, "A") + Bytes({kEnd, kEndOfCommand}),
       {id, {2, "Q", {}}}, "SELECT T.ID, T2.Q FROM T JOIN T2 ON (T2.T_ID = T.ID) ORDER BY T.A DESC"},
      {"LEFT JOIN", Bytes({kVersion5, kRse, 1, kRsStream, 2}) + Relation("T", 1) + Relation("T2", 2) +
                        Bytes({kJoinType, kLeft, kBoolean, kEql}) + StreamField(2, "T_ID") + StreamField(1, "ID") +
                        Bytes({kEnd, kEnd, kEndOfCommand}),
       {id}, "SELECT T.ID FROM T LEFT JOIN T2 ON (T2.T_ID = T.ID)"},
      {"GROUP BY and HAVING",
       Bytes({kVersion5, kRse, 1, kAggregate, 2, kRse, 1}) + Relation("T2", 1) + Bytes({kEnd, kGroupBy, 1}) +
           StreamField(1, "T_ID") + Bytes({kMap, 2, 0, 0, 0}) + StreamField(1, "T_ID") +
           Bytes({1, 0, kAggCount, kBoolean, kGtr, kFid, 2, 1, 0}) + Long(0, 1) + Bytes({kEnd, kEndOfCommand}),
       {{0, {}, Expression(Bytes({kFid, 2, 0, 0}))}, {0, {}, Expression(Bytes({kFid, 2, 1, 0}))}},
       "SELECT T2.T_ID, COUNT(*) FROM T2 GROUP BY T2.T_ID HAVING (COUNT(*) > 1)"},
      {"UNION", Bytes({kVersion5, kRse, 1, kUnion, 1, 2, kRse, 1}) + Relation("T", 2) +
                    Bytes({kEnd, kMap, 1, 0, 0, 0}) + StreamField(2, "ID") + Bytes({kRse, 1}) + Relation("T2", 3) +
                    Bytes({kEnd, kMap, 1, 0, 0, 0}) + StreamField(3, "ID") + Bytes({kProject, 1, kFid, 1, 0, 0}) +
                    Bytes({kEnd, kEndOfCommand}),
       {{0, {}, Expression(Bytes({kFid, 1, 0, 0}))}}, "SELECT T.ID FROM T UNION SELECT T2.ID FROM T2"},
      {"EXISTS", Bytes({kVersion5, kRse, 1}) + Relation("T", 1) + Bytes({kBoolean, kAny, kRse, 1}) +
                     Relation("T2", 2) + Bytes({kBoolean, kEql}) + StreamField(2, "T_ID") + StreamField(1, "ID") +
                     Bytes({kEnd, kEnd, kEndOfCommand}),
       {id}, "SELECT T.ID FROM T WHERE EXISTS (SELECT 1 FROM T2 WHERE (T2.T_ID = T.ID))"},
      {"IN a subquery", Bytes({kVersion5, kRse, 1}) + Relation("T", 1) + Bytes({kBoolean, kAnsiAny, kRse, 1, kRse, 1}) +
                            Relation("T2", 2) + Bytes({kEnd, kBoolean, kEql}) + StreamField(1, "ID") +
                            StreamField(2, "T_ID") + Bytes({kEnd, kEnd, kEndOfCommand}),
       {id}, "SELECT T.ID FROM T WHERE (T.ID IN (SELECT T2.T_ID FROM T2))"},
      {"a subquery's value, grouped, beside a WHERE of its own",
       Bytes({kVersion5, kRse, 1}) + Relation("T", 1) + Bytes({kEnd, kEndOfCommand}),
       {id,
        {0, {}, Expression(Bytes({kVia, kSingular, kRse, 1, kAggregate, 3, kRse, 1}) + Relation("T2", 2) +
                           Bytes({kBoolean, kEql}) + StreamField(2, "T_ID") + StreamField(1, "ID") +
                           Bytes({kEnd, kGroupBy, 0, kMap, 1, 0, 0, 0, kAggMax}) + StreamField(2, "Q") +
                           Bytes({kEnd, kFid, 3, 0, 0, kNull}))}},
       "SELECT T.ID, (SELECT MAX(T2.Q) FROM T2 WHERE (T2.T_ID = T.ID)) FROM T"},
      {"a self join by aliases",
       Bytes({kVersion5, kRse, 1, kRsStream, 2, kRelation2, 1, 'T', 1, 'P', 1, kRelation2, 1, 'T', 1, 'C', 2,
              kBoolean, kEql}) +
           StreamField(2, "ID") + StreamField(1, "ID") + Bytes({kEnd, kEnd, kEndOfCommand}),
       {id, {2, "ID", {}}}, "SELECT P.ID, C.ID FROM T P JOIN T C ON (C.ID = P.ID)"},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    // The empty third argument gives no names for relation ids. These cases do not miss them,
    // since each of their tables stands in the BLR by name.
    const std::optional<std::string> sql = DecompiledView(c.blr, c.columns, {}, why);
    // Stops the test here on a refusal, since the next line reads the text.
    ASSERT_TRUE(sql.has_value()) << why;
    EXPECT_EQ(*sql, c.sql);
  }
}

TEST(BlrDecompilerTest, NamesTheViewItCannotRead) {
  // Shared by the three calls below, so each reason is compared before the next call replaces it.
  std::string why;
  // A stream of a procedure's rows.
  EXPECT_EQ(DecompiledView(Bytes({kVersion5, kRse, 1, 124, 1, 'P', 1, 0, 0, kEnd, kEndOfCommand}), {{1, "X", {}}},
                           {}, why),
            std::nullopt);
  EXPECT_EQ(why, "a selection holds stream verb 124");
  // A relation named by an id the catalogue does not know.
  EXPECT_EQ(DecompiledView(Bytes({kVersion5, kRse, 1, kRid, 200, 0, 1, kEnd, kEndOfCommand}), {{1, "X", {}}}, {}, why),
            std::nullopt);
  // The id is stored in two bytes, low byte first: 200, 0 is relation 200. With no names passed
  // in, nothing can stand for it after FROM, and the view is refused.
  EXPECT_EQ(why, "relation 200 has no name");
  // A column of a context the view does not have.
  EXPECT_EQ(DecompiledView(Bytes({kVersion5, kRse, 1}) + Relation("T", 1) + Bytes({kEnd, kEndOfCommand}),
                           {{5, "X", {}}}, {}, why),
            std::nullopt);
  // The selection itself is sound here and has context 1; it is the column that asks for context
  // 5. Columns are counted from 1 in the reason, so the first entry of the list is column 1.
  EXPECT_EQ(why, "column 1 is of no relation of the view");
}

}  // namespace
