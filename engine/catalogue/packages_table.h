// RDB$PACKAGES, which only files of Firebird 3 and later have. The engine
// carries no layout for it: the file's own catalogue gives its relation id
// and fields.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/optional_field.h"
#include "catalogue/system_tables.h"
#include "records/sys_table.h"

class CRdbPACKAGES : public CSysTable {
 public:
  CRdbPACKAGES(uint16_t relationId, uint32_t firstPointerPage, const std::vector<BuiltInField>& fields);
  // The relation of this file, open; null when the file has none (versions
  // before Firebird 3), when its layout cannot be placed or its pages cannot
  // be read, and when cancelled.
  static std::unique_ptr<CRdbPACKAGES> OpenFromCatalogue(CDatabase& database);
  int32_t ReadRow() override;

  const OptionalField& HeaderSource() const { return headerSource_; }
  const OptionalField& BodySource() const { return bodySource_; }
  char RDB$PACKAGE_NAME[kNameText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;

 private:
  OptionalField packageName_{"RDB$PACKAGE_NAME"};
  OptionalField headerSource_{"RDB$PACKAGE_HEADER_SOURCE"};
  OptionalField bodySource_{"RDB$PACKAGE_BODY_SOURCE"};
  OptionalField systemFlag_{"RDB$SYSTEM_FLAG"};
};
