// The rows check that needs no server: the statements that count (table
// names from the file quoted, never echoed), reading the counts back,
// report.json read as hostile input, and the verdict and its lines.
#include "RebuildReport.h"
#include "RecoveredReport.h"
#include "RowCounts.h"
#include "RowVerification.h"
#include "RunSummary.h"
#include "TestFolder.h"

namespace {

// The report is built in memory as if report.json had been read: found is set by hand, and the
// fields not set here keep their defaults.
RecoveredReport ReportOf(const QList<RecoveredTable>& tables) {
  RecoveredReport report;
  report.found = true;
  report.tables = tables;
  return report;
}

}  // namespace

// The number in each SELECT is the name's index in the list, so a count can be matched to its
// table without the name coming back in the output. A skipped name still uses up its index: the
// third and fourth names are dropped, yet the fifth is asked for as 4, not 2.
TEST(RowCounts, EachNameIsADelimitedIdentifierAndOnlyItsPlaceComesBack) {
  const QByteArray statements =
      RowCountStatements({"JOB", "say \"hi\"; DROP TABLE JOB", QString("zero") + QChar(0), QString("bad") + QChar(0xFFFD),
                          "line\nbreak\ttab"});
  EXPECT_TRUE(statements.startsWith("SET SQL DIALECT 3;\n")) << statements.toStdString();
  EXPECT_TRUE(statements.contains("SELECT 0, COUNT(*) FROM \"JOB\";\n"));
  // A double quote inside a name is doubled, which keeps the identifier open up to its real end;
  // the DROP TABLE text stays part of the name and never becomes a statement.
  EXPECT_TRUE(statements.contains("SELECT 1, COUNT(*) FROM \"say \"\"hi\"\"; DROP TABLE JOB\";\n"));
  // A name the scripts could not have made as the report keeps it is not asked for.
  EXPECT_FALSE(statements.contains("SELECT 2,"));
  EXPECT_FALSE(statements.contains("SELECT 3,"));
  // Line ends and tabs stand inside the quotes, as the scripts write them.
  EXPECT_TRUE(statements.contains("SELECT 4, COUNT(*) FROM \"line\nbreak\ttab\";\n"));
  EXPECT_TRUE(statements.endsWith("QUIT;\n"));
}

// The second argument of ReadRowCounts is the number of places asked for. The result has that many
// entries, and a place without a usable line holds kRowsNotCounted, which is distinct from a real
// count of 0.
TEST(RowCounts, CountsAreReadByPlaceAndAnythingElseIsNoise) {
  struct Case {
    const char* output;
    QList<qint64> counts;
  };
  // Traced through the second output: "0 7" gives place 0 its 7 and "0 9" comes too late to change
  // it; 5 lies past the three places; "2 -4" is negative; "1 2 3" has one number too many, so
  // place 1 stays uncounted.
  const Case cases[] = {
      {"\n           0                     42\n\n           1                      0\n", {42, 0, kRowsNotCounted}},
      // Another line of two numbers for a place already read, a place past
      // the list, text and a negative number change nothing.
      {"0 7\n0 9\n5 1\nCOUNT 3\n2 -4\n1 2 3\n", {7, kRowsNotCounted, kRowsNotCounted}},
      {"", {kRowsNotCounted, kRowsNotCounted, kRowsNotCounted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(ReadRowCounts(c.output, 3), c.counts);
  }
}

// The counts given to VerifyRows follow the order of TablesToCount, not that of the report.
// LEFT_OUT was not written and takes no place, so the second count belongs to GONE and the third
// to the name with the line break.
TEST(RowVerification, ATableShortOfItsRowsOrMissingIsNamedAndTablesNotWrittenAreNotCounted) {
  const RecoveredReport report =
      ReportOf({{"JOB", 31, true}, {"LEFT_OUT", 5, false}, {"GONE", 3, true}, {"BIG\nNAME", 10, true}});
  EXPECT_EQ(TablesToCount(report), QStringList({"JOB", "GONE", "BIG\nNAME"}));

  // More rows than were recovered is no shortfall: 12 against 10 still passes.
  const RowVerification whole = VerifyRows(report, {31, 3, 12});
  EXPECT_EQ(whole.verdict, RowVerdict::kOk);
  EXPECT_EQ(VerificationLines(whole), QStringList{"Rows verified: each of 3 tables holds every row recovered"});

  // JOB has its 31 rows, GONE has no count at all and the last table has 9 of 10, so two of three
  // are short.
  const RowVerification lost = VerifyRows(report, {31, kRowsNotCounted, 9});
  EXPECT_EQ(lost.verdict, RowVerdict::kRowsMissing);
  EXPECT_EQ(lost.ShortTables(), QStringList({"GONE", "BIG\nNAME"}));
  // The line break in the name is printed as \x0a, so each message stays on one line, while
  // ShortTables keeps the name as it is.
  EXPECT_EQ(VerificationLines(lost),
            QStringList({"Table \"GONE\": 3 rows recovered, the new database has no such table to count",
                         "Table \"BIG\\x0aNAME\": 10 rows recovered, 9 in the new database",
                         "Rows MISSING: 2 of 3 tables hold fewer rows than were recovered"}));
}

// One summary is changed step by step, so the order of the steps matters: each outcome is checked
// on top of what the step before left in place.
TEST(RunSummary, CleanScriptsWithATableShortOfItsRowsExitWith3AndFailuresStill1) {
  RunSummary summary;
  summary.scripts = 3;
  summary.databaseMade = true;
  summary.rows = VerifyRows(ReportOf({{"JOB", 31, true}}), {31});
  EXPECT_EQ(summary.ExitCode(), 0);
  EXPECT_EQ(SummaryLines(summary).last(), "Rebuild succeeded");

  summary.rows = VerifyRows(ReportOf({{"JOB", 31, true}}), {30});
  EXPECT_EQ(summary.ExitCode(), 3);
  EXPECT_EQ(OutcomeName(summary), "rowsMissing");
  EXPECT_TRUE(SummaryLines(summary).last().startsWith("Rebuild INCOMPLETE: every script ran, but 1 tables"));

  // The rows are still one short from the step before, so this shows that a failed script outranks
  // missing rows: 1 is returned, not 3.
  summary.failures << ScriptFailures{"JOB.sql", {"At line 3 in file JOB.sql"}, {StatementFailure{"At line 3", 3, "why"}}};
  EXPECT_EQ(summary.ExitCode(), 1);
  EXPECT_EQ(OutcomeName(summary), "failed");

  // No report to hold the counts against: the rebuild stands on its scripts, and says so.
  summary.failures.clear();
  // The failures had to be cleared first, or they would still decide the exit code. Rows that
  // could not be checked do not count as missing.
  summary.rows = UnverifiedRows("the folder holds no report.json (recovered by an older kestrune)");
  EXPECT_EQ(summary.ExitCode(), 0);
  EXPECT_TRUE(SummaryLines(summary).contains(
      "Rows not verified: the folder holds no report.json (recovered by an older kestrune)"));
}

// In each case found and problem go together: a report that is refused gives a reason and no
// tables, and one that is read leaves problem empty.
TEST(RecoveredReport, OnlyAReportOfTheDocumentedFormIsRead) {
  struct Case {
    const char* text;  // nullptr: no report.json at all
    bool found;
    qsizetype tables;
  };
  const Case cases[] = {
      {R"({"tables":[{"name":"JOB","rows":31,"written":true},{"name":"X","rows":0,"written":false}],)"
       R"("objects":[{"kind":"views","found":2,"written":1,"leftOut":1},{"kind":"tables","leftOut":0}]})",
       true, 2},
      {nullptr, false, 0},
      {"{\"tables\":[{\"name\":\"JOB\",\"rows\":-1,\"written\":true}]}", false, 0},
      {"{\"tables\":[{\"name\":7,\"rows\":1,\"written\":true}]}", false, 0},
      {"{\"tables\":{}}", false, 0},
      {"not json", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "no report");
    QTemporaryDir folder;
    // File names are appended directly to the path, so it has to end in a slash.
    const QString path = folder.path() + "/";
    if (c.text) WriteFile(path + "report.json", c.text);
    const RecoveredReport report = ReadRecoveredReport(path);
    EXPECT_EQ(report.found, c.found);
    EXPECT_EQ(report.tables.size(), c.tables);
    EXPECT_EQ(report.problem.isEmpty(), c.found);
    // Of the two kinds in the accepted report only views has a leftOut above 0, so tables gets no
    // entry. The size is asserted first because the next check indexes the list.
    if (c.found) {
      ASSERT_EQ(report.leftOut.size(), 1);
      EXPECT_EQ(report.leftOut[0].kind, "views");
    }
  }
}

TEST(RebuildReport, WrittenNewInPlaceOfALinkWithEveryTableAndFailure) {
  QTemporaryDir folder;
  const QString path = folder.path() + "/";
  // The report's name is a link to this file. Writing through the link would overwrite "keep", so
  // the test checks both that the text survives and that the name is no longer a link.
  WriteFile(path + "elsewhere.txt", "keep");
  ASSERT_TRUE(QFile::link(path + "elsewhere.txt", path + "vorl_exec.json"));
  RunSummary summary;
  summary.scripts = 2;
  summary.databaseMade = true;
  summary.failures << ScriptFailures{"JOB.sql", {"At line 3: INSERT [why]"}, {StatementFailure{"At line 3", 3, "why"}}};
  summary.rows = VerifyRows(ReportOf({{"JOB", 31, true}, {"GONE", 2, true}}), {31, kRowsNotCounted});
  ASSERT_TRUE(WriteRebuildReport(path, summary, false));
  EXPECT_EQ(ReadAll(path + "elsewhere.txt"), "keep");
  EXPECT_FALSE(QFileInfo(path + "vorl_exec.json").isSymLink());
  const QByteArray text = ReadAll(path + "vorl_exec.json");
  EXPECT_TRUE(text.contains("\"verdict\": \"failed\"")) << text.toStdString();
  // The missing count of GONE is written as null, so a reader of the file cannot take the
  // kRowsNotCounted marker for a number of rows.
  EXPECT_TRUE(text.contains("\"countedRows\": null"));
  EXPECT_TRUE(text.contains("\"message\": \"why\""));
  EXPECT_TRUE(text.contains("\"line\": 3"));
}
