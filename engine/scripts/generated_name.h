// Names the rebuilt database gets that the original did not have: they must
// fit the longest name the catalogue holds, in bytes, and differ from every
// name already taken.
#pragma once

#include <set>
#include <string>

// The first bytes of name, at most length of them, not ending inside a
// multi-byte character.
std::string CutName(const std::string& name, size_t length);

// base followed by suffix, base cut where both would not fit limit; then,
// while that name is taken, the same followed by "_1", "_2" and so on. The
// answer is added to taken.
std::string UniqueName(const std::string& base, const std::string& suffix, size_t limit, std::set<std::string>& taken);
