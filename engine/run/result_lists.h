// The four parallel lists of texts that tell the host what a run found:
// names, values, ratings and descriptions. Row i is element i of each list.
#pragma once

#include <string>
#include <vector>

#include "vorldll.h"

class ResultTextList {
 public:
  void Clear();
  void Append(const char* text);
  // Replaces text i; an index past the list changes nothing.
  void Replace(size_t index, const char* text);
  const VorlTextList* View() const { return &view_; }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  VorlTextList view_ {0, nullptr};
};

struct ResultLists {
  ResultTextList names, values, ratings, descriptions;
};

ResultLists& TheResultLists();
void ClearResults();
void AddResultRow(const char* name, const char* value, const char* rating, const char* description);
// The rating of the first row (the "File" row); nothing when there is no row.
void SetFirstRowRating(const char* rating);
