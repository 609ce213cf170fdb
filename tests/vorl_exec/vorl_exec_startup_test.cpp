// The program's start-up in dialog mode, offscreen: its messages, the
// choice of the run script and of the server folder, then the main dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

#include "TestFolder.h"
#include "vorl_execApp.h"
#include "vorl_execDlg.h"

namespace {

// Answers the program's modal windows in turn, as a user would; a window
// nobody expected is closed, so that a test fails instead of hanging.
class User {
 public:
  using Answer = std::function<void(QWidget*)>;
  // InitInstance blocks while a modal window is open, but that window's own event loop still
  // delivers timeouts, so the answers come from a timer. A User must therefore exist before
  // InitInstance is called.
  explicit User(std::deque<Answer> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
  }
  ~User() { EXPECT_TRUE(unexpected_.isEmpty()) << unexpected_.join("\n").toStdString(); }
  bool AnsweredAll() const { return answers_.empty(); }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    // The timer goes on ticking while an answered window is still open; last_ keeps that window
    // from using up a second answer.
    if (!modal || modal == last_) return;
    last_ = modal;
    if (answers_.empty()) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      unexpected_ << QString(modal->metaObject()->className()) + ": " + (box ? box->text() : modal->windowTitle());
      modal->close();
      return;
    }
    // The answer leaves the queue before it runs, so the queue already stands at the next one
    // whatever the click sets off.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
  }
  QStringList unexpected_;
  std::deque<Answer> answers_;
  // A QPointer turns null when its widget is destroyed, so a later window that happens to get the
  // same address is not mistaken for the old one.
  QPointer<QWidget> last_;
  // Declared last and so destroyed first: no tick can reach Look once the other members are gone.
  QTimer timer_;
};

// The box must offer the given button. Title and text are noted before the click, and seen must
// outlive the User, since only its pointer is kept.
User::Answer Press(QMessageBox::StandardButton button, QStringList* seen) {
  return [button, seen](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    *seen << box->windowTitle() + "|" + box->text();
    box->button(button)->click();
  };
}

User::Answer Pick(const QString& path) {
  return [path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    // Typed, as a user may: selectFile finds nothing in a folder the
    // dialog's file model has not read yet, which a busy /tmp makes likely.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    // accept is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();  // as the Open button does
  };
}

// Environment of this process for one test.
class ScopedVariable {
 public:
  // A null value unsets the variable, while an empty one that is not null sets it to nothing. had_
  // is kept apart from old_ because qgetenv alone does not tell these two states apart clearly.
  ScopedVariable(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    value.isNull() ? qunsetenv(name) : qputenv(name, value);
  }
  ~ScopedVariable() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

TEST(StartUp, FolderWithoutRunScriptEndsWithItsMessage) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({}));
  // The folder is passed without the last character of Path(), and the expected message quotes it
  // just as typed.
  const QString typed = folder.Path().chopped(1);
  QStringList seen;
  User user({Press(QMessageBox::Ok, &seen)});
  Cvorl_execApp wizard({typed}, folder.Path());
  EXPECT_NE(wizard.InitInstance(), 0);
  EXPECT_EQ(seen, QStringList({"vorl_exec|Invalid input directory\nrunme.bat not found in " + typed + "\nExiting..."}));
}

// A single answer is queued, so a file dialog opened after No would be recorded as unexpected and
// fail the test.
TEST(StartUp, NoFolderAsksAndNoEnds) {
  QStringList seen;
  User user({Press(QMessageBox::No, &seen)});
  Cvorl_execApp wizard({}, QDir::tempPath() + "/");
  EXPECT_NE(wizard.InitInstance(), 0);
  EXPECT_EQ(seen, QStringList({"Warning!|List of files does not specified or could not found!\n"
                               "Do you wish to select it manually?"}));
}

TEST(StartUp, PickedRunScriptLeadsToTheScriptsPage) {
  TestFolder folder;
  TestFolder program;
  StandInServer server;
  // T1.sql is named in the run script but never written; the page is still expected to list two
  // rows.
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", "CREATE DATABASE 'x';\n");
  ScopedVariable firebird("FIREBIRD", server.Root().toLocal8Bit());

  QStringList seen;
  // Starts at -1 so that a dialog never reached cannot pass for an empty list.
  int scriptRows = -1;
  User user({Press(QMessageBox::Yes, &seen), Pick(folder.File("runme.bat")), Press(QMessageBox::Ok, &seen),
             [&](QWidget* modal) {
               auto* dialog = qobject_cast<Cvorl_execDlg*>(modal);
               ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
               seen << dialog->windowTitle();
               scriptRows = dialog->findChild<QTableWidget*>("scriptList")->rowCount();
               dialog->findChild<QAbstractButton*>("cancelButton")->click();
             }});
  Cvorl_execApp wizard({}, program.Path());
  // Cancelled on the scripts page: nothing was rebuilt.
  EXPECT_EQ(wizard.InitInstance(), 1);
  // The destructor of User reports windows too many; this catches windows too few.
  EXPECT_TRUE(user.AnsweredAll());
  EXPECT_EQ(seen.mid(1), QStringList({"vorl_exec|Cannot copy vorl_udf.dll to server directory\nPossible lost of blob data",
                                      "Kestrune  Database Creation Utility"}));
  EXPECT_EQ(scriptRows, 2);
  EXPECT_TRUE(folder.Calls().isEmpty());
}

TEST(StartUp, ChosenServerFolderWithoutTheTool) {
  // A server there could be found without asking, and the folder dialog this test answers would
  // not appear.
  if (QFileInfo::exists("/opt/firebird")) GTEST_SKIP() << "a server is installed under /opt/firebird";
  TestFolder folder;
  TestFolder empty;
  folder.Write("runme.bat", RunScript({"database.sql"}));
  // With FIREBIRD unset and PATH naming only an empty folder, neither leads to a server, so the
  // program has to ask for its folder.
  ScopedVariable firebird("FIREBIRD", QByteArray());
  ScopedVariable path("PATH", empty.Path().toLocal8Bit());

  QStringList seen;
  User user({Pick(empty.Path().chopped(1)), Press(QMessageBox::Ok, &seen)});
  Cvorl_execApp wizard({folder.Path()}, folder.Path());
  EXPECT_NE(wizard.InitInstance(), 0);
  EXPECT_EQ(seen, QStringList({"vorl_exec|Cannot find isql-fb or isql in " + empty.Path()}));
}

// Widgets need a QApplication before any test runs. GoogleTest goes first because it takes its own
// flags out of argv.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
