// The texts the schema passes build from catalogue values: names, trigger
// types, exact numeric types, type words, ratings, statement terminators,
// the new names of constraints, the COMPUTED BY clauses, the GRANT of each
// row of RDB$USER_PRIVILEGES and the dialect the scripts are written for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "scripts/computed_by.h"
#include "scripts/constraint_names.h"
#include "scripts/domain_type.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/generated_name.h"
#include "scripts/grant_text.h"
#include "scripts/pass_rating.h"
#include "scripts/rebuild_dialect.h"
#include "scripts/script_dialect.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/statement_terminator.h"
#include "scripts/trigger_type_text.h"
#include "scripts/type_declaration.h"
#include "records/field_type.h"

namespace {

TEST(SqlNameTest, QuotesWhatTheServerWouldNotReadBackUnchanged) {
  const struct {
    const char* storedName;
    const char* written;
  } cases[] = {
      {"CUSTOMER", "CUSTOMER"},
      {"RDB$PRIMARY1", "RDB$PRIMARY1"},
      {"A_1$", "A_1$"},
      {"lower", "\"lower\""},
      {"TWO WORDS", "\"TWO WORDS\""},
      {"USER", "\"USER\""},
      {"1ST", "\"1ST\""},
      {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
      // An apostrophe is a character of the name like any other.
      {"IT'S", "\"IT'S\""},
      {"''", "\"''\""},
      {"X\"; DROP TABLE T; --", "\"X\"\"; DROP TABLE T; --\""},
  };
  for (const auto& c : cases) EXPECT_EQ(SqlName(c.storedName), c.written) << c.storedName;
}

TEST(TriggerTypeTextTest, NamesEveryMomentAndEventCombination) {
  const struct {
    int64_t type;
    const char* text;
  } cases[] = {
      {1, "BEFORE INSERT\n"},
      {2, "AFTER INSERT\n"},
      {3, "BEFORE UPDATE\n"},
      {4, "AFTER UPDATE\n"},
      {5, "BEFORE DELETE\n"},
      {6, "AFTER DELETE\n"},
      {17, "BEFORE INSERT OR UPDATE\n"},
      {113, "BEFORE INSERT OR UPDATE OR DELETE\n"},
      {12, "AFTER UPDATE OR INSERT\n"},
      {26, "AFTER INSERT OR DELETE\n"},
      {8192, "ON CONNECT\n"},
      {8196, "ON TRANSACTION ROLLBACK\n"},
      {0, ""},
      {128, ""},
      {-3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TriggerTypeText(c.type), c.text) << c.type;
  EXPECT_TRUE(IsDatabaseTrigger(8193));
  EXPECT_FALSE(IsDatabaseTrigger(6));
}

// The types Firebird 3 stores for DDL triggers, read back from its own
// catalogue.
TEST(TriggerTypeTextTest, NamesTheEventsOfDdlTriggers) {
  const struct {
    int64_t type;
    const char* text;
  } cases[] = {
      {16386, "BEFORE CREATE TABLE\n"},
      {16387, "AFTER CREATE TABLE\n"},
      {20481, "AFTER DROP TRIGGER\n"},
      {81920, "BEFORE CREATE EXCEPTION\n"},
      {2113538, "BEFORE CREATE TABLE OR DROP VIEW\n"},
      {8796093038593, "AFTER CREATE PACKAGE BODY\n"},
      {140737488371712, "BEFORE DROP MAPPING\n"},
      {9223372036854767614, "BEFORE ANY DDL STATEMENT\n"},
      {9223372036854767615, "AFTER ANY DDL STATEMENT\n"},
      // No event, or a bit no event owns.
      {16384, ""},
      {16384 + 32768, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TriggerTypeText(c.type), c.text) << c.type;
  EXPECT_TRUE(IsDdlTrigger(16386));
  EXPECT_FALSE(IsDdlTrigger(8193));
  EXPECT_FALSE(IsDdlTrigger(3));
  EXPECT_FALSE(IsDatabaseTrigger(16386));
}

TEST(StatementTerminatorTest, NoStatementHoldsTheChosenOne) {
  EXPECT_EQ(ChooseTerminator({}), "^!");
  EXPECT_EQ(ChooseTerminator({"BEGIN END", "BEGIN /* ^ ! */ END"}), "^!");
  EXPECT_EQ(ChooseTerminator({"BEGIN S = '^!'; END"}), "^!1");
  EXPECT_EQ(ChooseTerminator({"-- ^!", "^!1", "x^!2y"}), "^!3");
  EXPECT_EQ(ChooseTerminator({"^!12"}), "^!2");
}

// The source goes back exactly as stored where it is one bracketed
// expression; anything else gets the brackets the clause needs.
TEST(ComputedByClauseTest, BracketsTheSourceOnlyWhereItNeedsThem) {
  const struct {
    const char* source;
    const char* clause;
  } cases[] = {
      {"(UPPER(NAME))", "COMPUTED BY (UPPER(NAME))"},
      {"PRICE * QTY", "COMPUTED BY (PRICE * QTY)"},
      {"(A) + (B)", "COMPUTED BY ((A) + (B))"},
      {"(A || ')')", "COMPUTED BY (A || ')')"},
      {"(\"x)\" || ')') || (B)", "COMPUTED BY ((\"x)\" || ')') || (B))"},
      {"(A", "COMPUTED BY ((A)"},
      {"()", "COMPUTED BY ()"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputedByClause(c.source), c.clause) << c.source;
}

TEST(ConstraintNamesTest, NewNamesStayUniqueAndWithinTheLimit) {
  const std::string name29 = "CK_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ConstraintNames names({"PK_T", "A_1", name29 + "_A", name29 + "_B", name29 + "_1"}, 31);
  EXPECT_EQ(names.Rename("PK_T"), "PK_T_1");
  // An index or constraint of the database already has the usual new name.
  EXPECT_EQ(names.Rename("A"), "A_2");
  EXPECT_EQ(names.Rename(name29 + "_A"), name29 + "_2");
  EXPECT_EQ(names.Rename(name29 + "_B"), name29 + "_3");
  EXPECT_EQ(names.Rename(name29 + "X"), name29 + "_4");
  EXPECT_EQ(names.Rename("PK_T"), "PK_T_2");
  // An apostrophe counts as the one byte it is; a character is never cut in two.
  EXPECT_EQ(names.Rename("IT'S"), "IT'S_1");
  EXPECT_EQ(names.Rename("O'" + name29.substr(1)), "O'" + name29.substr(1, 27) + "_1");
  const std::string umlauts = "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                              "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4";
  EXPECT_EQ(names.Rename(umlauts), umlauts.substr(0, 28) + "_1");
  // The wider names of InterBase files.
  ConstraintNames wide({}, 67);
  EXPECT_EQ(wide.Rename(name29 + "_A"), name29 + "_A_1");
}

TEST(UniqueNameTest, SuffixedNamesFitTheLimitAndDifferFromEveryTakenOne) {
  std::set<std::string> taken{"ORDERS", "ORDERS$VERSIONS"};
  EXPECT_EQ(UniqueName("ITEMS", "$VERSIONS", 31, taken), "ITEMS$VERSIONS");
  EXPECT_EQ(UniqueName("ORDERS", "$VERSIONS", 31, taken), "ORDERS$VERSIONS_1");
  EXPECT_EQ(UniqueName("ORDERS", "$VERSIONS", 31, taken), "ORDERS$VERSIONS_2");
  EXPECT_TRUE(taken.contains("ORDERS$VERSIONS_2"));
  const std::string name31(31, 'N');
  EXPECT_EQ(UniqueName(name31, "$VERSIONS", 31, taken), std::string(22, 'N') + "$VERSIONS");
  EXPECT_EQ(UniqueName(name31, "$VERSIONS", 31, taken), std::string(20, 'N') + "$VERSIONS_1");
  // A character is never cut in two.
  EXPECT_EQ(UniqueName("\xC3\xA4\xC3\xA4", "$V", 5, taken), "\xC3\xA4$V");
}

TEST(ExactNumericTypeTest, KeepsScaleAndPrecisionOfIntegerStorage) {
  EXPECT_EQ(ExactNumericType(8, 1, -2, 9), "NUMERIC(9, 2)");
  EXPECT_EQ(ExactNumericType(7, 2, -1, 4), "DECIMAL(4, 1)");
  EXPECT_EQ(ExactNumericType(16, 1, -2, 18), "NUMERIC(18, 2)");
  EXPECT_EQ(ExactNumericType(16, 0, 0, 0), "BIGINT");
  // Old files leave the precision 0.
  EXPECT_EQ(ExactNumericType(8, 0, -2, 0), "NUMERIC(9, 2)");
  EXPECT_EQ(ExactNumericType(7, 0, 0, 0), std::nullopt);
  EXPECT_EQ(ExactNumericType(8, 0, 0, 0), std::nullopt);
  EXPECT_EQ(ExactNumericType(27, 0, -2, 0), std::nullopt);
}

// Dialect 1 stores a NUMERIC or DECIMAL of 10 to 18 digits as a double with
// a scale; its scripts declare it so again, and dialect 3's leave it a double.
TEST(ExactNumericTypeTest, ScaledDoublesAreDialect1sNumerics) {
  const struct {
    int16_t subType, scale, precision;
    std::optional<std::string> dialect1;
  } cases[] = {
      {0, -2, 0, "NUMERIC(15, 2)"},   // no precision kept: dialect 1's default
      {2, -4, 18, "DECIMAL(18, 4)"},  {1, -2, 12, "NUMERIC(12, 2)"},
      {0, -2, 4, "NUMERIC(10, 2)"},   // fewer digits would make an integer
      {0, 0, 0, std::nullopt},        // a plain DOUBLE PRECISION
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExactNumericType(27, c.subType, c.scale, c.precision), std::nullopt);
    const ScriptDialectScope dialect1(1);
    EXPECT_EQ(ExactNumericType(27, c.subType, c.scale, c.precision), c.dialect1);
  }
  EXPECT_EQ(ExactNumericType(27, 0, -2, 0), std::nullopt);
}

// The header's dialect stands unless it says 1 of a database with a type
// only dialect 3 makes; a lost header's comes from a scaled double.
TEST(RebuildDialectTest, TheHeadersDialectCheckedAgainstTheDomains) {
  const auto domain = [](const char* name, int16_t type, int16_t scale, int32_t systemFlag) {
    CRdbFIELDS row;
    row.RDB$FIELD_NAME = name;
    row.RDB$FIELD_TYPE = type;
    row.RDB$FIELD_SCALE = scale;
    row.RDB$SYSTEM_FLAG = systemFlag;
    return row;
  };
  const struct {
    const char* what;
    std::optional<int> header;
    std::vector<CRdbFIELDS> domains;
    int dialect;
  } cases[] = {
      {"dialect 1 said", 1, {domain("MONEY", 27, -2, 0), domain("RDB$GENERATOR_VALUE", 16, 0, 1)}, 1},
      {"dialect 1 said of a BIGINT", 1, {domain("COUNTER", 16, 0, 0)}, 3},
      {"dialect 1 said of a TIME", 1, {domain("AT", 13, 0, 0)}, 3},
      {"dialect 3 said of a scaled double", 3, {domain("MONEY", 27, -2, 0)}, 3},
      {"lost, a scaled double", std::nullopt, {domain("PLAIN", 27, 0, 0), domain("MONEY", 27, -2, 0)}, 1},
      {"lost, nothing tells", std::nullopt, {domain("PLAIN", 27, 0, 0)}, 3},
  };
  for (const auto& c : cases) {
    Catalogue catalogue;
    catalogue.m_RDB$FIELDS = c.domains;
    EXPECT_EQ(RebuildDialect(c.header, catalogue, Log()), c.dialect) << c.what;
  }
}

// Dialect 1 reads a double quote as a string: names go bare where their
// characters allow, and only those that need quotes keep them.
TEST(SqlNameTest, Dialect1WritesBareNamesWhereItCan) {
  const ScriptDialectScope dialect1(1);
  EXPECT_EQ(SqlName("JOB"), "JOB");
  EXPECT_EQ(SqlName("USER"), "USER");
  EXPECT_EQ(SqlName("lower"), "\"lower\"");
  EXPECT_EQ(QuoteIdentifier("SALARY_HISTORY"), "SALARY_HISTORY");
  EXPECT_EQ(QuoteIdentifier("A B"), "\"A B\"");
  {
    const ScriptDialectScope dialect3(3);
    EXPECT_EQ(QuoteIdentifier("JOB"), "\"JOB\"");
    EXPECT_EQ(SqlName("USER"), "\"USER\"");
  }
  EXPECT_EQ(QuoteIdentifier("JOB"), "JOB");
}

TEST(FieldTypeNameTest, WordsOfTheTypeCodes) {
  EXPECT_STREQ(FieldTypeName(16, 1), "NUMERIC");
  EXPECT_STREQ(FieldTypeName(16, 0), "BIGINT");
  EXPECT_STREQ(FieldTypeName(17, 0), "BOOLEAN");
  EXPECT_STREQ(FieldTypeName(16, 2), "DECIMAL");
  EXPECT_STREQ(FieldTypeName(23, 0), "BOOLEAN");
  EXPECT_STREQ(FieldTypeName(40, 0), "CSTRING");
  EXPECT_STREQ(FieldTypeName(9, 0), "UNKNOWN");
}

// Good only when nothing failed; a quarter lost is still Average, more is Poor.
TEST(PassRatingTest, GoodOnlyWhenNothingWasLostPoorPastAQuarter) {
  EXPECT_STREQ(PassRating(10, 0), "Good");
  EXPECT_STREQ(PassRating(99, 1), "Average");
  EXPECT_STREQ(PassRating(3, 1), "Average");
  EXPECT_STREQ(PassRating(2, 1), "Poor");
  EXPECT_STREQ(PassRating(0, 0), "Poor");
  // A guess without a loss is no longer Good either.
  EXPECT_STREQ(RateLoss(0.0, true).word, "Average");
  EXPECT_STREQ(RateLoss(0.0, false).word, "Good");
}

// Rows as Firebird 3 and 4 store them (checked by granting each and reading
// the row back); the DDL privileges' object types differ between the two, so
// only their object's name counts. A restore of an older backup carries
// USAGE on domains to PUBLIC, which no GRANT gives.
TEST(GrantTextTest, EachKindOfPrivilegeGetsItsOwnGrantOrIsLeftOut) {
  const struct {
    CRdbUSER_PRIVILEGES row;
    const char* statement;
    bool serverMade = false;
  } cases[] = {
      {{"ANNA", "SYSDBA", "U", 1, "ORDERS", "NOTE", 8, 0}, "GRANT UPDATE (NOTE) ON ORDERS TO ANNA WITH GRANT OPTION;\n"},
      {{"V", "SYSDBA", "S", 0, "T", "", 1, 0}, "GRANT SELECT ON T TO VIEW V;\n"},
      {{"TR_X", "SYSDBA", "G", 0, "S_X", "", 2, 14}, "GRANT USAGE ON GENERATOR S_X TO TRIGGER TR_X;\n"},
      {{"PK_X", "SYSDBA", "X", 0, "P_X", "", 18, 5}, "GRANT EXECUTE ON PROCEDURE P_X TO PACKAGE PK_X;\n"},
      {{"P_X", "SYSDBA", "X", 0, "F_X", "", 5, 15}, "GRANT EXECUTE ON FUNCTION F_X TO PROCEDURE P_X;\n"},
      {{"R_X", "SYSDBA", "X", 0, "PK_X", "", 13, 18}, "GRANT EXECUTE ON PACKAGE PK_X TO ROLE R_X;\n"},
      {{"U1", "SYSDBA", "G", 0, "E_X", "", 8, 7}, "GRANT USAGE ON EXCEPTION E_X TO U1;\n"},
      {{"U1", "SYSDBA", "M", 2, "R_X", "", 8, 13}, "GRANT R_X TO U1 WITH ADMIN OPTION;\n"},
      {{"R_Y", "SYSDBA", "M", 0, "R_X", "", 13, 13}, "GRANT R_X TO ROLE R_Y;\n"},
      {{"U1", "SYSDBA", "C", 0, "SQL$TABLES", "", 8, 21}, "GRANT CREATE TABLE TO U1;\n"},
      {{"U1", "SYSDBA", "L", 1, "SQL$DOMAINS", "", 8, 28}, "GRANT ALTER ANY DOMAIN TO U1 WITH GRANT OPTION;\n"},
      {{"R_X", "SYSDBA", "O", 0, "SQL$CHARSETS", "", 13, 30}, "GRANT DROP ANY CHARACTER SET TO ROLE R_X;\n"},
      {{"U2", "SYSDBA", "C", 0, "SQL$GENERATORS", "", 8, 26}, "GRANT CREATE SEQUENCE TO U2;\n"},
      {{"U2", "SYSDBA", "O", 0, "SQL$DATABASE", "", 8, 21}, "GRANT DROP DATABASE TO U2;\n"},
      {{"PUBLIC", "SYSDBA", "G", 0, "D_AMOUNT", "", 8, 9}, "", true},
      {{"PUBLIC", "SYSDBA", "G", 0, "UTF8", "", 8, 11}, "", true},
      {{"PUBLIC", "SYSDBA", "G", 0, "UNICODE", "", 8, 17}, "", true},
      {{"U2", "SYSDBA", "C", 0, "SQL$DATABASE", "", 8, 20}, "", false},
      {{"U2", "SYSDBA", "C", 0, "SQL$SOMETHING", "", 8, 40}, "", false},
      {{"U2", "SYSDBA", "X", 0, "T", "", 8, 0}, "", false},
      {{"U2", "SYSDBA", "S", 0, "P_X", "", 8, 5}, "", false},
      {{"U2", "SYSDBA", "Z", 0, "T", "", 8, 0}, "", false},
      {{"G1", "SYSDBA", "S", 0, "T", "", 12, 0}, "", false},
  };
  for (const auto& c : cases) {
    const GrantText grant = GrantOf(c.row);
    const std::string row = c.row.RDB$PRIVILEGE + " on " + c.row.RDB$RELATION_NAME + " to " + c.row.RDB$USER;
    EXPECT_EQ(grant.statement, c.statement) << row;
    EXPECT_EQ(grant.leftOut.empty(), !grant.statement.empty()) << row;
    EXPECT_EQ(grant.serverMade, c.serverMade) << row;
  }
}

}  // namespace

namespace {

// Character sets NONE, WIN1252 and UTF8 (four bytes a character), and a
// domain of two dimensions whose rows are stored second dimension first.
Catalogue TypeCatalogue() {
  Catalogue catalogue;
  catalogue.m_RDB$CHARACTER_SETS = {{"NONE", "", 0, 1}, {"WIN1252", "", 53, 1}, {"UTF8", "", 4, 4}};
  catalogue.m_RDB$FIELD_DIMENSIONS = {{"D_GRID", 1, 0, 2}, {"D_GRID", 0, 1, 3}, {"D_HOLE", 1, 1, 2},
                                      {"D_BACK", 0, 5, 1}};
  catalogue.Index();
  return catalogue;
}

DeclaredType Declared(uint16_t fieldType, int16_t subType, int16_t scale, int16_t precision, uint16_t characters,
                      uint16_t bytes, int16_t segmentLength, std::optional<int16_t> characterSetId,
                      std::vector<ArrayBound> bounds = {}) {
  DeclaredType type;
  type.fieldType = fieldType;
  type.subType = subType;
  type.scale = scale;
  type.precision = precision;
  type.characters = characters;
  type.bytes = bytes;
  type.segmentLength = segmentLength;
  type.characterSetId = characterSetId;
  type.bounds = std::move(bounds);
  return type;
}

}  // namespace

// Domains, columns, parameters and external functions' arguments are all
// declared by one writer; each case is one of the rules where the writers
// it replaced disagreed.
TEST(TypeDeclarationTest, OneDeclarationForEveryPlaceATypeIsWritten) {
  const Catalogue catalogue = TypeCatalogue();
  struct Case {
    const char* what;
    DeclaredType type;
    const char* text;
  };
  const Case cases[] = {
      {"text names its character set, NONE too", Declared(field_type::kVarchar, 0, 0, 0, 20, 20, 0, 0), "VARCHAR(20) CHARACTER SET NONE"},
      {"no character set named", Declared(field_type::kChar, 0, 0, 0, 3, 3, 0, std::nullopt), "CHAR(3)"},
      {"a set by its bare name", Declared(field_type::kChar, 0, 0, 0, 3, 3, 0, 53), "CHAR(3) CHARACTER SET WIN1252"},
      {"characters from bytes", Declared(field_type::kVarchar, 0, 0, 0, 0, 40, 0, 4), "VARCHAR(10) CHARACTER SET UTF8"},
      {"precision within the storage", Declared(field_type::kInt64, 1, -2, 25, 0, 8, 0, 0), "NUMERIC(18, 2)"},
      {"precision at least the scale", Declared(field_type::kInteger, 2, -4, 2, 0, 4, 0, 0), "DECIMAL(4, 4)"},
      {"a scale without a sub type", Declared(field_type::kSmallint, 0, -2, 0, 0, 2, 0, 0), "NUMERIC(4, 2)"},
      {"no stored precision", Declared(field_type::kInt64, 1, -3, 0, 0, 8, 0, 0), "NUMERIC(18, 3)"},
      {"text blob", Declared(field_type::kBlob, 1, 0, 0, 0, 8, 80, 53), "BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET WIN1252"},
      {"binary string", Declared(field_type::kVarchar, 1, 0, 0, 8, 8, 0, 1), "VARBINARY(8)"},
      {"bounds unpadded", Declared(field_type::kInteger, 0, 0, 0, 0, 4, 0, 0, {{1, 3}, {-2, 2}}), "INTEGER[1:3, -2:2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeDeclaration(catalogue, c.type), c.text) << c.what;

  const DeclaredType textBlob = Declared(field_type::kBlob, 1, 0, 0, 0, 8, 80, 53);
  EXPECT_EQ(TypeDeclaration(catalogue, textBlob, DeclarationUse::kExternalArgument), "BLOB");
  const DeclaredType cstring = Declared(field_type::kCstring, 0, 0, 0, 0, 64, 0, 4);
  EXPECT_EQ(TypeDeclaration(catalogue, cstring, DeclarationUse::kExternalArgument), "CSTRING(16) CHARACTER SET UTF8");
}

// A domain's dimensions in their order whatever order the rows are in; a
// missing one leaves no bounds rather than fewer dimensions, and reversed
// bounds keep their upper one.
TEST(TypeDeclarationTest, DomainBoundsInDimensionOrder) {
  const Catalogue catalogue = TypeCatalogue();
  const auto text = [&](const char* domain, int16_t dimensions) {
    std::string list;
    for (const ArrayBound& bound : DomainBounds(catalogue, domain, dimensions))
      list += std::to_string(bound.lower) + ":" + std::to_string(bound.upper) + " ";
    return list;
  };
  EXPECT_EQ(text("D_GRID", 2), "1:3 0:2 ");
  EXPECT_EQ(text("D_HOLE", 2), "");
  EXPECT_EQ(text("D_BACK", 1), "1:1 ");
  EXPECT_EQ(text("D_GRID", 0), "");
}

// A domain's computed source that is one piece declares it; one that is not,
// with no BLR to stand in, leaves the type alone and the expression counted
// lost.
TEST(DomainTypeTest, AComputedSourceLeftOutIsCountedLost) {
  const Catalogue catalogue = TypeCatalogue();
  const auto computed = [](const char* source) {
    CRdbFIELDS domain;
    domain.RDB$FIELD_NAME = "D_COMPUTED";
    domain.RDB$FIELD_TYPE = field_type::kInteger;
    domain.RDB$FIELD_LENGTH = 4;
    domain.RDB$COMPUTED_SOURCE = {false, source};
    return domain;
  };
  const struct {
    const char* what;
    const char* source;
    const char* type;
    uint64_t lost;
  } cases[] = {
      {"one piece", "(1 + 2)", " (1 + 2)", 0},
      {"an open quote", "('open)", "INTEGER", 1},
  };
  for (const auto& c : cases) {
    uint64_t lost = 0;
    EXPECT_EQ(DomainType(catalogue, Log(), computed(c.source), lost), c.type) << c.what;
    EXPECT_EQ(lost, c.lost) << c.what;
  }
}
