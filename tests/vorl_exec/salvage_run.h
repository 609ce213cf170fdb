// The two programs of a salvage run as a user runs them: kestrune recovers a
// database into a folder, vorl_exec --batch rebuilds a database from it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace kestrune::test {

// The folder kestrune recovered the database into, under work (or under
// output, with the given options before the database); empty (and the test
// failed) when it recovered none.
std::filesystem::path RecoverWithKestrune(const std::filesystem::path& database, const std::filesystem::path& work);
std::filesystem::path RecoverWithKestrune(const std::filesystem::path& database, const std::filesystem::path& work,
                                          const std::filesystem::path& output,
                                          const std::vector<std::string>& options);

// vorl_exec in batch mode with the Firebird named on its command line and
// the given options before the folder.
ProcessResult RebuildWithWizard(const std::filesystem::path& folder, const std::filesystem::path& firebird,
                                const std::vector<std::string>& options = {});

}  // namespace kestrune::test
