/*
 * Fetches BLOB values through isql by having an EXECUTE BLOCK cut each one into octet pieces, then
 * joining the decoded pieces again. Each record carries the row number N, the blob's length L and
 * one piece H, so the parser can tell where a piece belongs and whether the blob was NULL or
 * empty.
 */
#include "blob_fetch.h"

#include <stdexcept>

#include "isql.h"
#include "isql_list_output.h"

namespace kestrune::test {
namespace {

// Has to stay below Firebird's VARCHAR limit of 32765 bytes. A 70000-byte blob arrives as three
// records, from positions 1, 32001 and 64001.
const char* const kPieceBytes = "32000";

std::string FetchScript(const std::string& selectOneBlob) {
  const std::string piece = kPieceBytes;
  return "SET LIST ON;\nSET TERM ^ ;\n"
         "EXECUTE BLOCK RETURNS (N BIGINT, L BIGINT, H VARCHAR(" + piece +
         ") CHARACTER SET OCTETS) AS\n"
         "DECLARE B BLOB SUB_TYPE 0; DECLARE P BIGINT;\n"
         "BEGIN\n"
         "  N = 0;\n"
         "  FOR " + selectOneBlob + " INTO :B DO BEGIN\n"
         "    L = OCTET_LENGTH(B); P = 1; H = NULL;\n"
         "    IF (L IS NULL OR L = 0) THEN SUSPEND;\n"
         "    WHILE (P <= L) DO BEGIN\n"
         "      H = CAST(SUBSTRING(B FROM P FOR " + piece + ") AS VARCHAR(" + piece +
         ") CHARACTER SET OCTETS);\n"
         "      SUSPEND; P = P + " + piece + ";\n"
         "    END\n"
         "    N = N + 1;\n"
         "  END\n"
         "END^\nSET TERM ; ^\n";
}

}  // namespace

FetchedBlobs FetchBlobs(const FirebirdRoot& root, const std::filesystem::path& database,
                        const std::string& selectOneBlob) {
  FetchedBlobs fetched;
  IsqlOptions options;
  options.database = database;
  const ProcessResult result = RunIsqlText(root, FetchScript(selectOneBlob), options);
  // Any error output counts as failure, even if the process itself succeeded.
  if (!result.Succeeded() || !result.err.empty()) {
    fetched.error = "isql failed on " + database.string() + ":\n" + result.err;
    return fetched;
  }
  try {
    for (const auto& record : ParseListOutput(result.out)) {
      std::string number, length, hex;
      for (const auto& [name, value] : record) {
        if (name == "N") number = value;
        if (name == "L") length = value;
        if (name == "H") hex = value;
      }
      const std::size_t row = std::stoul(number);
      if (row >= fetched.values.size()) {
        fetched.values.resize(row + 1);
        // A NULL blob keeps the nullopt that resize put there; an empty one, with L = 0, becomes
        // an empty string.
        if (length != "<null>") fetched.values[row] = std::string();
      }
      if (hex != "<null>" && fetched.values[row]) *fetched.values[row] += DecodeHex(hex);
    }
  } catch (const std::exception& failure) {
    fetched.error = std::string("unreadable isql output: ") + failure.what();
  }
  return fetched;
}

}  // namespace kestrune::test
