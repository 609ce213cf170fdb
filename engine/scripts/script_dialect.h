// The SQL dialect the scripts being written are read in. It holds for a
// whole set of scripts, so the writers of names and types ask it here rather
// than each being handed it.
//
// Dialect 1 knows no quoted names: a double quote opens a string there, so a
// name of plain characters goes bare, and one only quotes could write stays
// quoted, which the server refuses as a statement rather than reads as some
// other name. Dialect 1 also stores a NUMERIC or DECIMAL of more than 9
// digits as a DOUBLE PRECISION with a scale, which only such a declaration
// makes again; dialect 3 would store it as an integer and round its values.
#pragma once

#include <string_view>

// Sets the dialect the scripts are written for while it lives; the one
// before after.
class ScriptDialectScope {
 public:
  explicit ScriptDialectScope(int dialect);
  ~ScriptDialectScope();
  ScriptDialectScope(const ScriptDialectScope&) = delete;
  ScriptDialectScope& operator=(const ScriptDialectScope&) = delete;

 private:
  int previous_;
};

// Whether the scripts are written for a dialect 1 session; dialect 3 where
// no scope says otherwise.
bool ScriptsForDialect1();

// Upper-case letters, digits, '_' and '$', a letter first: a name a bare
// word reads back unchanged, reserved words aside.
bool HasBareNameCharacters(std::string_view name);
