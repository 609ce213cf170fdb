// A field that only the layouts of some versions of a system relation have
// (Firebird 3 added package names, argument names, defaults and more). Its
// place is looked up by name in the table's layout once that is known.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/table.h"

class OptionalField {
 public:
  static constexpr uint32_t kAbsent = UINT32_MAX;

  explicit OptionalField(const char* name) : name_(name) {}

  // Finds the field in the table's current layout; absent when it is not there.
  void Resolve(const CTable& table) {
    index_ = kAbsent;
    const auto& fields = table.Info().fields;
    for (uint32_t i = 0; i < fields.size(); ++i) {
      if (std::string_view(fields[i].name) == name_) index_ = i;
    }
  }

  // The field's index for GetFieldValue; kAbsent makes GetFieldValue fail.
  uint32_t Index() const { return index_; }

  // The current row's value into a row member; the member's empty value when
  // the layout lacks the field, the value is null or cannot be read.
  template <typename Member>
  void Read(CTable& table, Member& member) const {
    std::memset(&member, 0, sizeof member);
    if (index_ == kAbsent || table.IsNullFlagSet(index_)) return;
    if (table.GetFieldValue(index_, &member, sizeof member) != 0) std::memset(&member, 0, sizeof member);
  }

 private:
  const char* name_;
  uint32_t index_ = kAbsent;
};
