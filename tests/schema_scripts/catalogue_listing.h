// The schema objects of a database as Firebird lists them from its system
// tables, in a stable order, for comparing an original with its rebuild.
#pragma once

#include <filesystem>
#include <string>

#include "firebird_root.h"

namespace schema_test {

// Every user object: the database's default character set, columns of
// tables with their collations, defaults, computed values and identities,
// domains, functions (external and PSQL), exceptions, generators with their
// start and step, indices outside constraints, constraints by table, kind
// and columns, checks, views, procedures with parameters, triggers, roles,
// mappings, grants, and the description of every object that has one.
// constraintSuffix is appended to constraint names (the rebuild renames
// every constraint with "_1").
std::string ListSchema(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& database,
                       const std::string& constraintSuffix);

// What Firebird 4 adds for user objects: the SQL SECURITY of the database,
// tables, routines, packages and triggers; the engine and entry point of
// routines and triggers; the system privileges of roles; the publication and
// its tables. Needs a Firebird 4 root.
std::string ListFirebird4Facts(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& database);

}  // namespace schema_test
