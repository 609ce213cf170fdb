// The isql session the killed-transaction case relies on: it must neither
// hang when isql ends early nor outlive its time limit.
#include <gtest/gtest.h>

#include "firebird_root.h"
#include "isql_session.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

TEST(IsqlSession, SeesAMarkerLineAndGivesUpWhenIsqlEndsOrTimeRunsOut) {
  FirebirdRoot root;
  const fs::path file = root.WorkFolder() / "session.fdb";
  {
    IsqlSession session(root, std::chrono::seconds(30));
    ASSERT_TRUE(session.Started());
    // The marker is joined from two literals, so the whole word appears in the query's result and
    // not in the statement's own text.
    ASSERT_TRUE(session.Send("create database '" + file.string() + "';\n"
                             "set heading off;\n"
                             "select 'MARK' || 'ER' from rdb$database;\n"));
    EXPECT_TRUE(session.AwaitLine("MARKER")) << session.Output() << session.Errors();
    EXPECT_TRUE(session.Send("exit;\n"));
    const auto before = steady_clock::now();
    // After exit no more output can come, so the wait has to fail; the 20 second bound lies under
    // the session's 30 second limit.
    EXPECT_FALSE(session.AwaitLine("NEVER PRINTED"));
    EXPECT_LT(steady_clock::now() - before, std::chrono::seconds(20));
  }
  IsqlSession silent(root, std::chrono::milliseconds(500));
  ASSERT_TRUE(silent.Started());
  const auto before = steady_clock::now();
  // This session is sent nothing, so its 500 millisecond limit has to end the wait.
  EXPECT_FALSE(silent.AwaitLine("NEVER PRINTED"));
  EXPECT_LT(steady_clock::now() - before, std::chrono::seconds(5));
}

}  // namespace
}  // namespace kestrune::test
