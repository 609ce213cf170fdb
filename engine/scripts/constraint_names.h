// The names the constraints come back under: the old name followed by "_1",
// cut short where that would pass the longest name the catalogue holds, and
// never a name that a constraint or index of the database already has (the
// server names a constraint's index after the constraint).
#pragma once

#include <set>
#include <string>

class ConstraintNames {
 public:
  // taken: the database's constraint and index names; limit: the longest
  // name, in bytes.
  ConstraintNames(std::set<std::string> taken, size_t limit);
  // The new name of a constraint; each call answers a name not answered before.
  std::string Rename(const std::string& constraintName);

 private:
  std::set<std::string> taken_;
  size_t limit_;
};
