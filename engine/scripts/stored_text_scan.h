// Whether isql reads a text from the file as one piece. Source texts of
// views, defaults, checks, computed columns, expression indices and routines
// go into the scripts as they are stored, and the server runs the objects
// from their BLR: a file can hold any text there and still open. isql splits
// a script into statements at the terminator, and only outside quoted
// strings ('..', q'<x>..<x>'), quoted names ("..") and comments (-- and
// /* */). A text that ends inside one of them makes isql read our own
// terminator, and whatever follows it, as part of the attacker's string.
#pragma once

#include <string_view>

enum class StoredTextFault {
  kNone,
  kZeroByte,
  kOpenString,
  kOpenAlternativeString,
  kBadAlternativeDelimiter,
  kOpenQuotedName,
  kOpenComment,
};

struct StoredTextScan {
  StoredTextFault fault = StoredTextFault::kNone;
  // The text ends inside a -- comment, which runs to the next line break: a
  // terminator placed on the same line would be read as part of it.
  bool endsInLineComment = false;
  // A ';' outside quotes and comments: a PSQL body holds them between its
  // statements, an expression or a SELECT never does.
  bool holdsStatementEnd = false;
  // Every '(' outside quotes and comments closed by a later ')', and no ')'
  // without one: an expression whose brackets do not match is damage.
  bool bracketsMatch = true;

  bool IsOnePiece() const { return fault == StoredTextFault::kNone; }
};

StoredTextScan ScanStoredText(std::string_view text);

// Why the text is not one piece, for the log: "it ends inside a quoted
// string" and the like.
const char* StoredTextFaultText(StoredTextFault fault);
