// Names and texts placed inside SQL statements. Names and values come from a
// damaged file: whatever they hold, they must not end or change a statement.
#pragma once

#include <string>
#include <string_view>

// A delimited identifier: "name" with every '"' doubled. The exact stored
// name, case and all, is what the rebuilt database must get. For a dialect 1
// session (see ScriptDialectScope), which reads no delimited identifier, a
// name of bare characters goes bare.
std::string QuoteIdentifier(std::string_view storedName);
// Appends 'text' with every apostrophe doubled.
void AppendStringLiteral(std::string& out, std::string_view text);
// 'text' with every apostrophe doubled.
std::string StringLiteral(std::string_view text);
// Appends x'..' with two hexadecimal digits per byte.
void AppendHexLiteral(std::string& out, std::string_view bytes);
// True when isql cannot carry the text inside a quoted literal: a zero byte
// ends its line reading.
bool NeedsHexLiteral(std::string_view text);
