// A recovered folder rebuilt the way users rebuild it: by vorl_exec in batch
// mode, which installs the function library into a private root of the
// installed server and runs the scripts with that server's isql.
#pragma once

#include <filesystem>
#include <string>

#include "child_process.h"

namespace schema_test {

struct WizardRebuild {
  kestrune::test::ProcessResult run;
  // The isql messages of every script, as the wizard logged them, without the
  // one every fresh rebuild has: database.sql's CONNECT to the database that
  // does not exist yet.
  std::string errors;
  std::filesystem::path database;
};

// Rebuilds the folder that the database named original was recovered into,
// with the server the wizard finds, or the one installed at serverRoot
// (--firebird) where one is given.
WizardRebuild RebuildWithWizard(const std::filesystem::path& recoveredFolder, const std::filesystem::path& original,
                                const std::filesystem::path& serverRoot = {});

}  // namespace schema_test
