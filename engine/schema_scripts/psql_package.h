// The packages of a Firebird 3 file, from RDB$PACKAGES: the header declares
// the members, the body holds their code. Their procedures and functions
// are written only inside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

struct PsqlPackage {
  // Ready for statements.
  std::string name;
  // "BEGIN ... END" after AS, as the catalogue holds them.
  std::string header;
  std::string body;
};

// The database's own packages; none in files older than Firebird 3. 0, or
// kCancelled. A package whose header cannot be read is logged and left out.
int32_t CollectPackages(CDatabase& database, std::vector<PsqlPackage>& packages);

inline std::string PackageHeaderStatement(const PsqlPackage& package) {
  return "CREATE PACKAGE " + package.name + " AS\n" + package.header + "\n";
}

inline std::string PackageBodyStatement(const PsqlPackage& package) {
  return "CREATE PACKAGE BODY " + package.name + " AS\n" + package.body + "\n";
}
