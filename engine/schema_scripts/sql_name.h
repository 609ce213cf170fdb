// Names from the damaged catalogue as they go into statements. A name may
// hold anything the file holds, so whatever is not a plain upper-case
// identifier is written as a quoted identifier, which no character can end
// early.
#pragma once

#include <string>
#include <string_view>

// catalogueText as GetFieldValue delivers it (apostrophes doubled); the
// result is the name itself, bare when the server reads it back unchanged,
// else in double quotes with inner double quotes doubled.
std::string SqlName(std::string_view catalogueText);
// The text with doubled apostrophes made single again.
std::string UndoubledText(std::string_view catalogueText);
