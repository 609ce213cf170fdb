/*
 * Splits the process's UTF-16 command line and converts each argument after the first to UTF-8; a
 * failed split gives an empty list.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide_text.h"
#include "program_arguments.h"

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(platform::Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}
