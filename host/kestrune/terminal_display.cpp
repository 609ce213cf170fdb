/*
 * Shows a run's progress and results on one stream, in a form chosen once by whether that stream
 * is a terminal: there a bar is redrawn in place, elsewhere each percentage gets its own line.
 * percent_ and barShown_ carry the bar from call to call, so that Status can wipe it, print its
 * line and draw it again below. Finish ends the bar's line and has to come before the caller
 * prints anything else.
 */
#include "terminal_display.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printable_text.h"

TerminalDisplay::TerminalDisplay(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void TerminalDisplay::DrawBar() {
  constexpr int kWidth = 40;
  // Clamped because a negative count would ask std::string for a huge length. 37 percent gives 37
  // * 40 / 100 = 14 marks and 26 blanks.
  int filled = std::clamp(percent_, 0, 100) * kWidth / 100;
  std::fprintf(out_, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, ' ').c_str(), percent_);
  std::fflush(out_);
  barShown_ = true;
}

void TerminalDisplay::Status(const char* text) {
  // Back to the line's start and clear it; otherwise a text shorter than the bar would leave the
  // bar's tail behind it.
  if (terminal_ && barShown_) std::fprintf(out_, "\r\033[K");
  std::fprintf(out_, "%s\n", PrintableText(text != nullptr ? text : "").c_str());
  if (terminal_ && barShown_) DrawBar();
  std::fflush(out_);
}

void TerminalDisplay::Progress(int32_t percent) {
  percent_ = percent;
  if (terminal_) {
    DrawBar();
  } else {
    std::fprintf(out_, "progress %d%%\n", percent);
    std::fflush(out_);
  }
}

void TerminalDisplay::Finish() {
  if (terminal_ && barShown_) std::fprintf(out_, "\n");
  barShown_ = false;
}

namespace {

std::string TextAt(const VorlTextList* list, int32_t i) {
  return PrintableText(list != nullptr && i < list->count && list->texts[i] != nullptr ? list->texts[i] : "");
}

}  // namespace

void TerminalDisplay::PrintResults(const VorlTextList* names, const VorlTextList* values,
                                   const VorlTextList* ratings, const VorlTextList* descriptions) {
  int32_t rows = names != nullptr ? names->count : 0;
  if (rows == 0) return;
  const VorlTextList* columns[] = {names, values, ratings, descriptions};
  const char* headings[] = {"Item", "Value", "Rating", "Description"};
  size_t widths[4];
  for (int c = 0; c < 4; ++c) {
    widths[c] = std::string(headings[c]).size();
    for (int32_t r = 0; r < rows; ++r) widths[c] = std::max(widths[c], TextAt(columns[c], r).size());
  }
  auto printRow = [&](const char* const cells[4]) {
    for (int c = 0; c < 3; ++c) std::fprintf(out_, "%-*s  ", static_cast<int>(widths[c]), cells[c]);
    std::fprintf(out_, "%s\n", cells[3]);
  };
  std::fprintf(out_, "\n");
  printRow(headings);
  const char* rules[4];
  std::vector<std::string> ruleTexts;
  for (int c = 0; c < 4; ++c) ruleTexts.emplace_back(widths[c], '-');
  // A loop of its own, since a growing vector moves its strings and pointers taken earlier could
  // dangle.
  for (int c = 0; c < 4; ++c) rules[c] = ruleTexts[c].c_str();
  printRow(rules);
  for (int32_t r = 0; r < rows; ++r) {
    const std::string texts[4] = {TextAt(names, r), TextAt(values, r), TextAt(ratings, r), TextAt(descriptions, r)};
    const char* cells[4] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
    printRow(cells);
  }
}
