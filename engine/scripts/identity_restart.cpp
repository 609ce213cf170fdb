/*
 * Builds one EXECUTE BLOCK that holds both forms of the restart and picks one by the engine
 * version when it runs.
 */
#include "scripts/identity_restart.h"

#include <limits>

#include "scripts/sql_text.h"
#include "scripts/statement_terminator.h"

namespace {

// current + step, held at the ends of the range rather than wrapped.
int64_t StepOn(int64_t current, int32_t step) {
  // The step is taken off the limit before comparing, because current + step could itself
  // overflow, which is undefined for signed integers.
  if (step > 0 && current > std::numeric_limits<int64_t>::max() - step) return std::numeric_limits<int64_t>::max();
  if (step < 0 && current < std::numeric_limits<int64_t>::min() - step) return std::numeric_limits<int64_t>::min();
  return current + step;
}

}  // namespace

std::string IdentityRestart(const std::string& quotedTable, const std::string& quotedColumn, int64_t current,
                            int32_t step) {
  const std::string alter = "ALTER TABLE " + quotedTable + " ALTER COLUMN " + quotedColumn + " RESTART WITH ";
  const std::string asFirebird3 = StringLiteral(alter + std::to_string(current));
  // With current 10 and step 5, Firebird 3 restarts with 10 and later servers with 15, so the next
  // value is 15 on both.
  const std::string asLater = StringLiteral(alter + std::to_string(StepOn(current, step)));
  // The block holds semicolons of its own, which would end it early under the usual terminator.
  const std::string terminator = ChooseTerminator({asFirebird3, asLater});
  return "SET TERM " + terminator + " ;\n"
         "EXECUTE BLOCK AS\nBEGIN\n"
         "  IF (RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') STARTING WITH '3.') THEN\n"
         "    EXECUTE STATEMENT " + asFirebird3 + ";\n"
         "  ELSE\n"
         "    EXECUTE STATEMENT " + asLater + ";\n"
         "END" + terminator + "\n"
         "SET TERM ; " + terminator + "\n";
}
