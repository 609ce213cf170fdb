// The packages of a Firebird 3 file, from RDB$PACKAGES: the header declares
// the members, the body holds their code. Their procedures and functions
// are written only inside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

struct PsqlPackage {
  // Ready for statements.
  std::string name;
  // " SQL SECURITY ..." where the package sets one.
  std::string security;
  // "BEGIN ... END" after AS, as the catalogue holds them.
  std::string header;
  std::string body;
};

class Logger;

// The database's own packages; none in files older than Firebird 3. A
// package whose header cannot be read, or whose header or body is not one
// piece (see UsableStoredText), is logged, left out and counted in failed.
std::vector<PsqlPackage> CollectPackages(const Catalogue& catalogue, Logger& log, int32_t& failed);

inline std::string PackageHeaderStatement(const PsqlPackage& package) {
  return "CREATE PACKAGE " + package.name + package.security + " AS\n" + package.header + "\n";
}

inline std::string PackageBodyStatement(const PsqlPackage& package) {
  return "CREATE PACKAGE BODY " + package.name + " AS\n" + package.body + "\n";
}
