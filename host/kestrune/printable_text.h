// Text from the database file (table names, values, descriptions) reaches
// the terminal in status lines and the results table. A terminal takes
// control characters as commands (escape sequences retitle windows, move the
// cursor, and on some terminals answer back with text of their own), so none
// of the file's bytes may reach it as one.
#pragma once

#include <string>
#include <string_view>

// text with every C0 control, DEL and C1 control (raw, or as UTF-8) as '?'.
std::string PrintableText(std::string_view text);
