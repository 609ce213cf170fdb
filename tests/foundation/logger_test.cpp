/*
 * Drives a real Logger against files in a scratch folder and compares the text it leaves there,
 * much of it character for character. A logger starts with an early log in its temporary folder;
 * SetLogFile then names the real log, which receives the early lines first. The order of calls
 * matters: settings and folders are in place before the logger is made, the real log is named
 * next, and the log is read back while the logger is still alive.
 */
#include "logger/logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "environment_variable.h"
#include "scratch_folder.h"
#include "system_error.h"
#include "user_settings.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

using portable_test::ReadWholeFile;
using portable_test::WriteWholeFile;

// Every logger made here keeps its temporary files, home folder and settings
// in one test folder.
class LoggerTest : public ::testing::Test {
 protected:
  // Runs after the members below are built, so temp and home already name these two folders, which
  // then exist before a test body makes a Logger.
  void SetUp() override {
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "home");
  }
  void SetLogLevel(const std::string& word) { settings.Write("LogLevel=" + word + "\n"); }
  // A logger whose real log is log.txt, so tests read only their own lines.
  std::unique_ptr<Logger> MakeLogger() {
    // Lines go to the early log until SetLogFile runs. That call brings the banner into log.txt,
    // so tests that compare exact text go through LinesAfterBanner.
    auto logger = std::make_unique<Logger>("ib");
    logger->SetLogFile(LogPath().c_str());
    return logger;
  }
  std::string LogPath() const { return folder.Text("log.txt"); }
  std::string LogText() const { return ReadWholeFile(LogPath()); }
  // The log after the machine banner.
  std::string LinesAfterBanner() const {
    std::string text = LogText();
    std::string lastRule = "====================================================";
    // The last rule closes the banner, and the cut falls after that line's newline. Without a rule
    // the whole text comes back; with a rule but no newline, npos + 1 wraps to 0 and gives the
    // same.
    auto end = text.rfind(lastRule);
    return end == std::string::npos ? text : text.substr(text.find('\n', end) + 1);
  }
  // Must stay the first member: temp and home take their values from it, and it is destroyed after
  // them.
  portable_test::ScratchFolder folder;
  portable_test::EnvironmentVariable temp{"QUELLMARKTMP", folder.Text("tmp")};
  portable_test::EnvironmentVariable home{portable_test::HomeFolderVariable(), folder.Text("home")};
  portable_test::UserSettings settings;
};

// The level is right-aligned in six characters, then come two spaces and the bar when no time is
// shown. Values stand in brackets, a null string as [null], while InfoFormat fills its text
// printf-style without brackets.
TEST_F(LoggerTest, LinesCarryLevelColumnBarAndTrailingSpace) {
  auto log = MakeLogger();
  log->Info("hello");
  log->Error("broken");
  log->Info("value", "abc");
  log->Info("missing", static_cast<const char*>(nullptr));
  log->Info("count", -42);
  log->InfoFormat("page %u of %s", 7u, "db");
  EXPECT_EQ(LinesAfterBanner(),
            "  INFO  | hello \n"
            " ERROR  | broken \n"
            "  INFO  | value [abc] \n"
            "  INFO  | missing [null] \n"
            "  INFO  | count [-42] \n"
            "  INFO  | page 7 of db \n");
}

TEST_F(LoggerTest, OnlyAssertLinesCarryTheSystemErrorText) {
  auto log = MakeLogger();
  const int missing = portable_test::FileNotFoundCode();
  // The error code is set anew before each call, because the logging in between may change it.
  portable_test::SetLastSystemError(missing);
  log->Error("plain error");
  portable_test::SetLastSystemError(missing);
  log->Assert(false, "A.F. Exp [x] File [f.cpp] Line ", 12);
  portable_test::SetLastSystemError(missing);
  log->Assert(true, "never written", 1);
  std::string lines = LinesAfterBanner();
  EXPECT_NE(lines.find(" ERROR  | plain error \n"), std::string::npos) << lines;
  // The message already ends in a space and the logger adds another before the value, hence two
  // before [12]. Code 2 is printed as eight hex digits.
  EXPECT_NE(lines.find("ASSERT  | A.F. Exp [x] File [f.cpp] Line  [12] {0x00000002| " +
                       portable_test::FileNotFoundText() + "}\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("never written"), std::string::npos);
}

TEST_F(LoggerTest, ThresholdFollowsTheLogLevelSetting) {
  struct Case {
    const char* word;
    bool debugShown, infoShown, errorShown;
  };
  // Case does not matter in the word, and an unknown or empty word acts as the INFO threshold:
  // debug lines are hidden, info and error lines shown.
  const Case cases[] = {
      {"ERROR", false, false, true}, {"error", false, false, true}, {"all", true, true, true},
      {"Debug", true, true, true},   {"chatty", false, true, true}, {"", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SetLogLevel(c.word);
    // Each case starts without the previous log, whose lines would otherwise satisfy the searches
    // below. The previous logger is already gone, as it lives for one pass of the loop.
    fs::remove(LogPath());
    auto log = MakeLogger();
    log->Debug("debug line");
    log->Info("info line");
    log->Info("info composed", 1);
    log->Error("error line");
    std::string text = LogText();
    EXPECT_EQ(text.find("debug line") != std::string::npos, c.debugShown);
    EXPECT_EQ(text.find("info line") != std::string::npos, c.infoShown);
    EXPECT_EQ(text.find("info composed") != std::string::npos, c.infoShown);
    EXPECT_EQ(text.find("error line") != std::string::npos, c.errorShown);
  }
}

TEST_F(LoggerTest, TimeStampOnlyAfterTwoSeconds) {
  auto log = MakeLogger();
  log->Info("first");
  log->Info("second");
  // 2100 ms is just over the two-second gap, so "third" gets a time; "fourth" follows at once and
  // gets none.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  log->Info("third");
  log->Info("fourth");
  std::string lines = LinesAfterBanner();
  EXPECT_NE(lines.find("  INFO  | first \n  INFO  | second \n"), std::string::npos) << lines;
  auto third = lines.find("| third");
  ASSERT_NE(third, std::string::npos);
  // "  INFO hh:mm:ss | third"
  std::string stamped = lines.substr(third - 16, 16);
  // Counting from the line's start: level in 0 to 5, a space at 6, hh at 7, a colon at 9, mm at
  // 10, a colon at 12, ss at 13, a space at 15.
  EXPECT_TRUE(stamped[6] == ' ' && stamped[9] == ':' && stamped[12] == ':') << stamped;
  EXPECT_NE(lines.find("  INFO  | fourth \n"), std::string::npos) << lines;
}

TEST_F(LoggerTest, EarlyLinesAreCopiedToTheRealLogInOrder) {
  auto log = std::make_unique<Logger>("ib");
  std::string early = log->EarlyLogPath();
  ASSERT_TRUE(fs::exists(early));
  EXPECT_NE(early.find(portable_test::PathText("/tmp_ib/tmp_0/tmp_")), std::string::npos) << early;
  log->Info("before one");
  log->Info("before two");
  log->SetLogFile(LogPath().c_str());
  log->Info("after");
  std::string text = LogText();
  auto banner = text.find("============== LOGGER MACHINE INFO =================");
  auto one = text.find("before one"), two = text.find("before two"), after = text.find("after");
  ASSERT_NE(banner, std::string::npos);
  // Both searches meet at one position only if the text occurs once, so SetLogFile must copy the
  // early banner without adding another.
  EXPECT_EQ(text.find("LOGGER MACHINE INFO"), text.rfind("LOGGER MACHINE INFO")) << "only the early banner";
  EXPECT_LT(banner, one);
  EXPECT_LT(one, two);
  EXPECT_LT(two, after);
  EXPECT_NE(text.find("__DATE__ ["), std::string::npos);
  EXPECT_NE(text.find("%%QUELLMARKTMP%% ["), std::string::npos);

  // A second log file starts with a banner of its own.
  std::string second = folder.Text("second.txt");
  log->SetLogFile(second.c_str());
  log->Info("in second");
  EXPECT_NE(ReadWholeFile(second).find("LOGGER MACHINE INFO"), std::string::npos);
  EXPECT_EQ(LogText().find("in second"), std::string::npos);

  // Destroying the logger is what removes the early file; switching to a real log is not what this
  // checks.
  log.reset();
  EXPECT_FALSE(fs::exists(early)) << "temporary files go when the logger goes";
}

TEST_F(LoggerTest, StaleTemporaryFilesAreRemovedAtStart) {
  fs::create_directories(folder / "tmp/tmp_ib");
  WriteWholeFile(folder / "tmp/tmp_ib/tmp_old.dat", "stale");
  WriteWholeFile(folder / "tmp/tmp_ib/keep.txt", "not ours");
  // Construction alone does the clean-up, so the files are planted first. In the same folder
  // tmp_old.dat goes and keep.txt stays.
  Logger log("ib");
  EXPECT_FALSE(fs::exists(folder / "tmp/tmp_ib/tmp_old.dat"));
  EXPECT_TRUE(fs::exists(folder / "tmp/tmp_ib/keep.txt"));
}

TEST_F(LoggerTest, WithoutAUsablePathTheLogFallsBackToTheHomeFolder) {
  Logger log("ib");
  // An empty path and one in a folder that does not exist both lead to log_ib.log in the home
  // folder, named after the constructor's "ib".
  log.SetLogFile("");
  log.Info("fallback line");
  EXPECT_NE(ReadWholeFile(folder / "home/log_ib.log").find("fallback line"), std::string::npos);

  log.SetLogFile(folder.Text("no/such/folder/log.txt").c_str());
  log.Info("second fallback");
  EXPECT_NE(ReadWholeFile(folder / "home/log_ib.log").find("second fallback"), std::string::npos);
}

TEST_F(LoggerTest, HexDumpOfSeventeenBytes) {
  auto log = MakeLogger();
  unsigned char bytes[17];
  for (int i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(0x41 + i);
  // Two control bytes replace 'B' and 'C' to pin the text column: 0x14 passes through unchanged,
  // 0x13 becomes a dot.
  bytes[1] = 0x14;
  bytes[2] = 0x13;
  log->InfoHex(bytes, sizeof bytes);
  std::string lines = LinesAfterBanner();
  // After the address, 16 bytes take 47 characters, 3 spaces follow and the text takes 16, which
  // makes 66; spaces fill up to 127. The second row has 2 + 48 + 1 = 51.
  std::string row1 = std::string("  00000000 ") + "41 14 13 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   " +
                     "A\x14.DEFGHIJKLMNOP" + std::string(127 - 66, ' ') + "\n";
  std::string row2 =
      std::string("  00000010 ") + "51" + std::string(48, ' ') + "Q" + std::string(127 - 51, ' ') + "\n";
  EXPECT_EQ(lines, "  INFO  | binary data starts...\n" + row1 + row2 + "  INFO  | binary data ends.\n\n");
}

TEST_F(LoggerTest, HexDumpOfWords) {
  auto log = MakeLogger();
  uint32_t words[5] = {1, 2, 3, 4, 0xDEADBEEF};
  // Four words of 4 bytes fill a row, so the fifth starts at offset 16, printed as 00000010.
  log->HexDump(LOG_INFO, words, 5, 4, false);
  log->HexDump(LOG_INFO, words, 5, 2, false);  // no such unit: nothing
  EXPECT_EQ(LinesAfterBanner(),
            "  INFO  | binary data starts...\n"
            "\n  00000000:\t00000001  00000002  00000003  00000004  "
            "\n  00000010:\tDEADBEEF  \n"
            "  INFO  | binary data ends.\n\n");
}

}  // namespace
