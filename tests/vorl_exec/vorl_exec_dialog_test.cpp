// The real dialog, driven offscreen against the stand-in SQL tool.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "AboutDlg.h"
#include "RowCounts.h"
#include "RowVerification.h"
#include "VorlPageDiagnostics.h"
#include "ScriptList.h"
#include "TestFolder.h"
#include "vorl_execDlg.h"

namespace {

class DialogTest : public ::testing::Test {
 protected:
  // Writes the run script and reads it back with LoadScriptList, so the dialog gets its list by
  // the parsing route and not straight from the test. Waiting until the window is exposed matters
  // for the tests' isVisible checks.
  std::unique_ptr<Cvorl_execDlg> Open(const QStringList& scripts) {
    folder_.Write("runme.bat", RunScript(scripts));
    ScriptRun run{folder_.Path(), {server_.Bin(), "isql", ""}, LoadScriptList(folder_.File("runme.bat")),
                  QProcessEnvironment::systemEnvironment(), {}};
    auto dialog = std::make_unique<Cvorl_execDlg>(run, stopFlag_);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  // Matches on both type and object name, so a widget renamed in the dialog fails here with the
  // missing name.
  template <typename T>
  static T* Find(Cvorl_execDlg& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Top-level lines in the order shown, so a comparison with a whole list also checks order and
  // that nothing extra was added.
  static QStringList Messages(Cvorl_execDlg& dialog) {
    QStringList lines;
    auto* list = Find<QTreeWidget>(dialog, "messageList");
    for (int i = 0; i < list->topLevelItemCount(); ++i) lines << list->topLevelItem(i)->text(0);
    return lines;
  }
  static void Save(Cvorl_execDlg& dialog, const char* name) {
    QDir().mkpath(SCREENS_DIR);
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(SCREENS_DIR "/%1.png").arg(name)));
  }
  // The wait counts only signals that arrive while it is waiting, so runEnded has to come through
  // the event loop, even for a run without scripts. False means 30 seconds passed without it.
  static bool RunToEnd(Cvorl_execDlg& dialog) {
    QSignalSpy ended(&dialog, &Cvorl_execDlg::runEnded);
    Find<QPushButton>(dialog, "nextButton")->click();
    return ended.wait(30000);
  }

  TestFolder folder_;
  StandInServer server_;
  // An atomic cannot be copied, so the dialog works on this very object and must not outlive it.
  // The tests keep the dialog in a local, which is gone before the fixture's members are.
  std::atomic<int> stopFlag_{0};
};

}  // namespace

TEST_F(DialogTest, ScriptsPageListsScriptsWithSizes) {
  folder_.Write("database.sql", QByteArray(1234, 'x'));
  folder_.Write("EMPTY.sql", "");
  // EMPLOYEE.sql is not written beforehand, and database.sql is named twice to show that repeated
  // names keep a row each.
  auto dialog = Open({"database.sql", "EMPLOYEE.sql", "EMPTY.sql", "database.sql", "../outside.sql"});

  EXPECT_EQ(dialog->windowTitle(), "Kestrune  Database Creation Utility");
  auto* list = Find<QTableWidget>(*dialog, "scriptList");
  ASSERT_EQ(list->rowCount(), 5);
  // EMPTY.sql exists with 0 bytes and yet reads "Not found", the same as a missing script.
  const QStringList sizes = {"1234 bytes", "Not found", "Not found", "1234 bytes", "Not found"};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(list->item(row, 1)->text(), sizes[row]) << row;
  EXPECT_EQ(list->item(1, 0)->text(), "EMPLOYEE.sql");
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Script");
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Size");

  EXPECT_TRUE(Find<QPushButton>(*dialog, "nextButton")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(*dialog, "finishButton")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(*dialog, "backButton")->isVisible());
  EXPECT_TRUE(Find<QPushButton>(*dialog, "cancelButton")->isEnabled());
  Save(*dialog, "page0_scripts");
}

TEST_F(DialogTest, NextRunsScriptsAndListsTheServerMessages) {
  // One failed statement, with a tab inside a line, an empty line, and a last piece that has no
  // line end.
  const QByteArray firstOutput = "Statement failed, SQLSTATE = 42S02\r\n-Table unknown\t-T9\r\n\r\nAt line 4";
  folder_.Write("a.sql", "CONNECT 'x';\n");
  folder_.Write("a.sql.err", firstOutput);
  folder_.Write("b.sql", "CONNECT 'x';\n");
  folder_.Write("c.sql", "CONNECT 'x';\n");
  // Put there by the test, not by a script: the messages name it as saved, yet the run still ends
  // as failed because database.sql made no database.
  folder_.Write("Recovered_T.GDB", "database");
  auto dialog = Open({"a.sql", "b.sql", "c.sql"});

  ASSERT_TRUE(RunToEnd(*dialog));
  EXPECT_EQ(dialog->CurrentPage(), 1);
  // The failure in a.sql does not stop the run; b.sql and c.sql are still called.
  EXPECT_EQ(folder_.Calls(), QStringList({"a.sql", "b.sql", "c.sql"}));
  EXPECT_EQ(Messages(*dialog), QStringList({"", "Statement failed, SQLSTATE = 42S02", "-Table unknown   -T9", "------",
                                            "Database was saved as " + folder_.Path() + "Recovered_T.GDB",
                                            "Log-file was saved as " + folder_.Path() + "vorl_exec.log",
                                            "Scripts run: 3 of 3, statements failed: 1", "a.sql: 1 failed",
                                            "   Statement failed, SQLSTATE = 42S02",
                                            "No database was made: database.sql created none in the folder",
                                            "Rebuild FAILED: the new database is incomplete; the messages above "
                                            "and vorl_exec.log say why"}));
  // The log keeps the tool's bytes as they came: tab, line ends and the unfinished last piece.
  EXPECT_EQ(folder_.Log(), firstOutput);

  EXPECT_TRUE(Find<QPushButton>(*dialog, "finishButton")->isVisible());
  EXPECT_TRUE(Find<QPushButton>(*dialog, "finishButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(*dialog, "cancelButton")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(*dialog, "backButton")->isVisible());
  EXPECT_FALSE(Find<QPushButton>(*dialog, "nextButton")->isVisible());
  EXPECT_FALSE(Find<QProgressBar>(*dialog, "progressBar")->isVisible());
  EXPECT_FALSE(Find<QLabel>(*dialog, "progressText")->isVisible());
  EXPECT_TRUE(Find<QLabel>(*dialog, "generatedText")->isVisible());
  EXPECT_TRUE(Find<QLabel>(*dialog, "logLink")->isVisible());
  Save(*dialog, "page1_diagnostics");

  // Finish accepts the dialog even after a failed rebuild; the outcome is told by ExitCode,
  // checked in DialogExitTest.
  Find<QPushButton>(*dialog, "finishButton")->click();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(DialogTest, CancelDuringScriptThreeStopsBeforeScriptFour) {
  QStringList scripts;
  for (int i = 1; i <= 10; ++i) {
    // Two digits padded with zero: 1 gives s01.sql, 10 gives s10.sql.
    const QString name = QString("s%1.sql").arg(i, 2, 10, QChar('0'));
    scripts << name;
    folder_.Write(name, "CONNECT 'x';\n");
    folder_.Write(name + ".err", "output of " + name.toLatin1() + "\n");
  }
  // Script 3 is steered by three marker files: .hold makes it wait, .started tells the test it is
  // running, .release lets it finish. The hold must be in place before the run begins.
  folder_.Write("s03.sql.hold", "");
  auto dialog = Open(scripts);

  // Not RunToEnd, which would wait for an end that cannot come while script 3 is held.
  Find<QPushButton>(*dialog, "nextButton")->click();
  // Without this wait Cancel could fall before script 3 starts, and the call list would end at
  // s02.sql.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder_.File("s03.sql.started")); }, 20000));
  // The count is of finished scripts: while the third runs, the label and the bar both stand at 2.
  // The label may follow the marker file a little later, hence a wait of its own.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Find<QLabel>(*dialog, "progressText")->text() == "Common progress (2/10)"; }, 5000));
  EXPECT_EQ(Find<QProgressBar>(*dialog, "progressBar")->value(), 2);
  EXPECT_FALSE(Find<QPushButton>(*dialog, "finishButton")->isEnabled());
  Save(*dialog, "page1_running");

  Find<QPushButton>(*dialog, "cancelButton")->click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  // Must come before the reset below, which would otherwise wait for a script that is still held.
  folder_.Write("s03.sql.release", "");
  dialog.reset();  // waits for script 3, which is never cut off

  EXPECT_EQ(folder_.Calls(), QStringList({"s01.sql", "s02.sql", "s03.sql"}));
  // Script 3's output is in the log although it was released only after Cancel.
  EXPECT_EQ(folder_.Log(), "output of s01.sql\noutput of s02.sql\noutput of s03.sql\n");
}

// A run script without scripts rebuilds nothing: the run ends at once, as failed.
TEST_F(DialogTest, RunScriptWithoutScriptsEndsAtOnceAsFailed) {
  auto dialog = Open({});
  EXPECT_EQ(Find<QTableWidget>(*dialog, "scriptList")->rowCount(), 0);
  ASSERT_TRUE(RunToEnd(*dialog));
  EXPECT_EQ(Messages(*dialog), QStringList({"------", "Log-file was saved as " + folder_.Path() + "vorl_exec.log",
                                            "Scripts run: 0 of 0, statements failed: 0",
                                            "runme.bat names no script: no database was made",
                                            "Rebuild FAILED: the new database is incomplete; the messages above "
                                            "and vorl_exec.log say why"}));
  // The log is made even when no tool has run to write into it.
  EXPECT_TRUE(QFileInfo::exists(folder_.File("vorl_exec.log")));
  EXPECT_TRUE(folder_.Log().isEmpty());
  EXPECT_TRUE(Find<QLabel>(*dialog, "generatedText")->isVisible());
  EXPECT_TRUE(Find<QPushButton>(*dialog, "finishButton")->isEnabled());
}

TEST_F(DialogTest, LogFileThatCannotBeMadeClosesTheDialog) {
  folder_.Write("a.sql", "CONNECT 'x';\n");
  // A folder bearing the log's name keeps the file from being created, whatever rights the test
  // runs with.
  QDir(folder_.Path()).mkdir("vorl_exec.log");
  auto dialog = Open({"a.sql"});

  QString message;
  // The message box is modal and holds up the code that opened it, so a timer has to answer it. It
  // is started before the click and looks every 20 ms until a box is there.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(20);
  Find<QPushButton>(*dialog, "nextButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 20000));
  EXPECT_EQ(message, "Cannot create log-file and new database.\nMake sure that you have write access to folder:\n " +
                         folder_.Path() + "\nExiting...");
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  // Destroying the dialog waits for a script still running, so the empty call list read next is
  // final.
  dialog.reset();
  EXPECT_TRUE(folder_.Calls().isEmpty());
}

TEST_F(DialogTest, RowsCheckedShowEachTableWithATickOrACross) {
  auto dialog = Open({});
  ASSERT_TRUE(RunToEnd(*dialog));
  auto* rows = Find<QTreeWidget>(*dialog, "rowsList");
  // The stand-in makes no database: nothing was counted, and no table is shown.
  EXPECT_FALSE(rows->isVisible());

  RecoveredReport report;
  report.found = true;
  report.tables = {{"JOB", 31, true}, {"GONE", 3, true}, {"SALARY_HISTORY", 49, true}};
  // The counts pair with the report's tables by position: JOB 31 of 31 gets a tick, GONE was not
  // counted and shows as missing, SALARY_HISTORY has 12 of 49 and gets a cross.
  dialog->findChild<CVorlPageDiagnostics*>()->ShowRowChecks(VerifyRows(report, {31, kRowsNotCounted, 12}));
  EXPECT_TRUE(rows->isVisible());
  ASSERT_EQ(rows->topLevelItemCount(), 3);
  const auto row = [&](int i) {
    QStringList texts;
    for (int c = 0; c < 4; ++c) texts << rows->topLevelItem(i)->text(c);
    return texts;
  };
  EXPECT_EQ(row(0), QStringList({"\u2713", "JOB", "31", "31"}));
  EXPECT_EQ(row(1), QStringList({"\u2717", "GONE", "3", "missing"}));
  EXPECT_EQ(row(2), QStringList({"\u2717", "SALARY_HISTORY", "49", "12"}));
  // The messages make room above it.
  EXPECT_LE(Find<QTreeWidget>(*dialog, "messageList")->geometry().bottom(), rows->geometry().top());
  Save(*dialog, "rows_checked");
}

// The dialog's program ends as --batch does: Firebird 3's isql-fb rebuilds
// each folder, and the exit code says whether the database is complete.
TEST(DialogExitTest, TheProgramExitsAsTheBatchDoes) {
  // T1.sql is a script of its own, so it connects to the database that database.sql made before
  // it.
  const QByteArray connect = "CONNECT 'Recovered_T.GDB';\n";
  const QByteArray oneRow = connect + "CREATE TABLE T1 (ID INTEGER);\nCOMMIT;\nINSERT INTO T1 (ID) VALUES (1);\nCOMMIT;\n";
  // The reported count is set apart from what the script inserts, so a report of 2 against one
  // inserted row gives a table that is short.
  const auto reportOf = [](int rows) {
    return "{\"tables\":[{\"name\":\"T1\",\"rows\":" + QByteArray::number(rows) + ",\"written\":true}]}";
  };
  // Code 3 stands for rows that fall short though no statement failed. In the third case T1 still
  // matches its report, so the 1 comes from the insert into T9, a table that does not exist.
  const struct {
    const char* what;
    QByteArray table;
    int rows;  // in report.json
    bool run;  // Next pressed; else the dialog is cancelled on its first page
    int exitCode;
  } cases[] = {
      {"a clean rebuild", oneRow, 1, true, 0},
      {"a table short of a row", oneRow, 2, true, 3},
      {"a statement failed", oneRow + "INSERT INTO T9 (ID) VALUES (2);\nCOMMIT;\n", 1, true, 1},
      {"cancelled before the run", oneRow, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, since CREATE DATABASE fails when the file is already there.
    TestFolder folder;
    folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
    folder.Write("database.sql", "CREATE DATABASE 'Recovered_T.GDB';\nCOMMIT;\n");
    folder.Write("T1.sql", c.table);
    folder.Write("report.json", reportOf(c.rows));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited FIREBIRD could point the tool at the root of another installation.
    environment.remove("FIREBIRD");
    const QFileInfo tool(QStringLiteral(ISQL_FB));
    // The tool's folder, with its closing slash, and its file name are passed apart:
    // /usr/bin/isql-fb becomes "/usr/bin/" and "isql-fb".
    ScriptRun run{folder.Path(), {tool.absolutePath() + "/", tool.fileName(), ""},
                  LoadScriptList(folder.File("runme.bat")), environment, {}};
    // Declared before the dialog so that it is destroyed after it.
    std::atomic<int> stopFlag{0};
    Cvorl_execDlg dialog(run, stopFlag);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (c.run) {
      QSignalSpy ended(&dialog, &Cvorl_execDlg::runEnded);
      dialog.findChild<QPushButton*>("nextButton")->click();
      ASSERT_TRUE(ended.wait(60000));
      dialog.findChild<QPushButton*>("finishButton")->click();
    } else {
      dialog.findChild<QPushButton*>("cancelButton")->click();
    }
    EXPECT_EQ(dialog.ExitCode(), c.exitCode);
  }
}

TEST_F(DialogTest, AboutBoxShowsTheVersion) {
  auto dialog = Open({});
  CAboutDlg about(dialog.get());
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  EXPECT_EQ(about.windowTitle(), "About vorl_exec");
  bool versionShown = false;
  // One label with exactly this text is enough; the others may say anything.
  for (const QLabel* label : about.findChildren<QLabel*>()) versionShown |= label->text() == "vorl_exec Version 1.0";
  EXPECT_TRUE(versionShown);
  QDir().mkpath(SCREENS_DIR);
  EXPECT_TRUE(about.grab().save(SCREENS_DIR "/about.png"));
}

// Widgets need a QApplication, so the tests bring their own main. GoogleTest goes first and takes
// its own flags out of the arguments before Qt reads them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
