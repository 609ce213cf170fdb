#include "catalogue/find_by_name.h"

#include <cstring>
#include <string>

#include "records/sys_table.h"
#include "run/run_state.h"

int32_t FindByName(CSysTable& table, const char* name) {
  if (table.FirstRow() < 0 || table.AtEnd()) return -1;
  // Field 0 of every table searched so is a metadata name; its text comes
  // back as the row member holds it.
  std::string value(2 * 255 + 1, '\0');
  int32_t passed = 0;
  for (;;) {
    if (TheRunState().IsCancelled()) return kCancelled;
    if (table.GetFieldValue(0, value.data(), value.size()) == 0 && std::strcmp(value.c_str(), name) == 0) {
      return passed;
    }
    ++passed;
    if (table.NextRow() == kCancelled) return kCancelled;
    if (table.AtEnd()) return -passed;
  }
}
