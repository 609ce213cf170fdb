/*
 * Converts between UTF-8 and UTF-16 in two calls each way, one to measure and one to fill.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring WideFromUtf8(const std::string& text) {
  // The Windows calls take int lengths and reject a length of zero. An empty result therefore
  // means either empty input or a failure.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  // Passing the length keeps embedded nulls and leaves the terminator out of the count.
  int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string utf8(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

}  // namespace platform
