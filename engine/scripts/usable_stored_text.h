// A stored source text as a statement may carry it. Whatever the file holds
// there, it must not end the statement it stands in nor start one of its
// own: a text isql would not read as one piece is not used.
#pragma once

#include <functional>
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

// What SQL a stored expression's source must be to be written as it is.
// Files from before SQL keep GDML there ("type = 'N' or type = 'M'" for a
// check, "a | b", "flag missing"), which no server reads back.
enum class SourceShape {
  kDefault,     // DEFAULT ...
  kCheck,       // CHECK (...)
  kExpression,  // a computed column's or an expression index's value
  kSelect,      // a view's SELECT
  kCondition,   // WHERE ... of a partial index
};

// The SQL of the BLR stored beside a source, or nothing with why set.
using BlrText = std::function<std::optional<std::string>(std::string& why)>;

// The one place that chooses between a stored source and its BLR: the
// source when it is usable (see UsableStoredText) and of its shape, else
// the SQL decompiled from the BLR, which is what the server ran ("...
// rebuilt from its BLR" in the log). Nothing when neither can be used, and
// then an ERROR line says why of both. A source that is empty (lost) with a
// BLR beside it comes back from the BLR too.
std::optional<std::string> SourceOrBlr(std::string_view text, SourceShape shape, const BlrText& fromBlr, Logger& log,
                                       std::string_view object, std::string_view part);
