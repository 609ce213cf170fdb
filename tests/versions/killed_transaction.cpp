/*
 * Feeds a script to an isql session, waits for the marker line, then kills the process and returns
 * what it printed. Failures come back in the error field.
 */
#include "killed_transaction.h"

#include <chrono>

#include "isql_session.h"

namespace kestrune::test {

MadeFile MakeWithKilledTransaction(const FirebirdRoot& root, const std::filesystem::path& file,
                                   std::string_view script, std::string_view marker) {
  MadeFile made{file, "", ""};
  IsqlSession session(root, std::chrono::seconds(30));
  if (!session.Started()) {
    made.error = "isql did not start";
    return made;
  }
  const bool reached = session.Send(script) && session.AwaitLine(marker);
  session.Kill();
  made.output = session.Output();
  // Error text counts as failure even when the marker arrived.
  if (!reached || !session.Errors().empty())
    made.error = "isql stopped before \"" + std::string(marker) + "\":\n" + session.Output() +
                 session.Errors();
  return made;
}

}  // namespace kestrune::test
