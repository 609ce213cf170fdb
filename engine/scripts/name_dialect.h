// The SQL dialect the names of the scripts being written are read in.
// Dialect 1 knows no quoted names: a double quote opens a string there, so
// there a name of plain characters goes bare, and one only quotes could write
// stays quoted, which the server refuses as a statement rather than reads as
// some other name. The dialect holds for a whole set of scripts, so the
// writers of names ask it here rather than each being handed it.
#pragma once

#include <string_view>

// Sets the dialect names are written for while it lives; dialect 3 after.
class NameDialectScope {
 public:
  explicit NameDialectScope(int dialect);
  ~NameDialectScope();
  NameDialectScope(const NameDialectScope&) = delete;
  NameDialectScope& operator=(const NameDialectScope&) = delete;

 private:
  int previous_;
};

// Whether names are written for a dialect 1 session.
bool NamesForDialect1();

// Upper-case letters, digits, '_' and '$', a letter first: a name a bare
// word reads back unchanged, reserved words aside.
bool HasBareNameCharacters(std::string_view name);
