// Paths and texts are UTF-8 inside the engine; the Windows calls take UTF-16.
#pragma once

#include <string>

namespace platform {

// Invalid sequences become U+FFFD rather than stopping the conversion.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace platform
