// How kestrune shows a run: status lines, and a progress bar on a terminal
// (plain progress lines otherwise).
#pragma once

#include <cstdint>
#include <cstdio>

#include "vorldll.h"

class TerminalDisplay {
 public:
  explicit TerminalDisplay(std::FILE* out);
  void Status(const char* text);
  void Progress(int32_t percent);
  void Finish();
  void PrintResults(const VorlTextList* names, const VorlTextList* values, const VorlTextList* ratings,
                    const VorlTextList* descriptions);

 private:
  void DrawBar();
  std::FILE* out_;
  bool terminal_;
  bool barShown_ = false;
  int32_t percent_ = 0;
};
