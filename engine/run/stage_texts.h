// The words the engine builds its status lines from.
#pragma once

struct StageTexts {
  char PassText[256] = "Pass";
  char DoneText[256] = "done";
  char StageText1[256] = "analyzing database";
  char StageText2[256] = "recovering database";
  char StageText3[256] = "creating recovered data";
};

inline const StageTexts& TheStageTexts() {
  static const StageTexts texts;
  return texts;
}
