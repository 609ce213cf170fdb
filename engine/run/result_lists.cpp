/*
 * Owns the result texts and keeps beside them the pointer arrays the host reads. Adding or
 * clearing a row touches all four lists, which keeps row i aligned across them. Pointers taken
 * from a view hold only until its list next changes.
 */
#include "run/result_lists.h"

void ResultTextList::Clear() {
  texts_.clear();
  pointers_.clear();
  view_ = {0, nullptr};
}

void ResultTextList::Append(const char* text) {
  texts_.emplace_back(text != nullptr ? text : "");
  // Growing the list may move every string, so the host's view is rebuilt.
  pointers_.clear();
  for (const auto& t : texts_) pointers_.push_back(t.c_str());
  view_ = {static_cast<int32_t>(pointers_.size()), pointers_.data()};
}

void ResultTextList::Replace(size_t index, const char* text) {
  if (index >= texts_.size()) return;
  // The new text may lie in another buffer, so its pointer is taken again. The pointer array
  // itself stays put, so the view needs no rebuild.
  texts_[index] = text != nullptr ? text : "";
  pointers_[index] = texts_[index].c_str();
}

ResultLists& TheResultLists() {
  static ResultLists lists;
  return lists;
}

void ClearResults() {
  ResultLists& lists = TheResultLists();
  lists.names.Clear();
  lists.values.Clear();
  lists.ratings.Clear();
  lists.descriptions.Clear();
}

void AddResultRow(const char* name, const char* value, const char* rating, const char* description) {
  ResultLists& lists = TheResultLists();
  lists.names.Append(name);
  lists.values.Append(value);
  lists.ratings.Append(rating);
  lists.descriptions.Append(description);
}

void SetFirstRowRating(const char* rating) { TheResultLists().ratings.Replace(0, rating); }
