// A stored source text as a statement may carry it. Whatever the file holds
// there, it must not end the statement it stands in nor start one of its
// own: a text isql would not read as one piece is not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Logger;

enum class StoredTextKind {
  // A default, check, computed source, index expression or a view's SELECT:
  // a part of one statement, which no ';' of its own may end, and whose
  // brackets match. Either fault makes the server refuse the whole
  // statement, a column's the whole table.
  kExpression,
  // The body of a procedure, function, package or trigger, whose statements
  // end with ';'.
  kPsqlBody,
};

// The text, followed by a line break where it ends inside a -- comment; or
// nothing when it is not one piece or is an expression holding a ';' outside
// quotes and comments or brackets that do not match, and then an ERROR line
// names the object ("VIEW \"V\""), which of its texts ("source", "default")
// and why.
std::optional<std::string> UsableStoredText(std::string_view text, StoredTextKind kind, Logger& log,
                                            std::string_view object, std::string_view part);
