// Copying a text into a fixed name buffer: at most what fits, always ended.
#pragma once

#include <cstddef>
#include <cstring>

template <size_t N>
void CopyBoundedText(char (&target)[N], const char* source) {
  const size_t length = source != nullptr ? strnlen(source, N - 1) : 0;
  std::memcpy(target, source, length);
  target[length] = '\0';
}
