// A system table: built-in layout, page list from RDB$PAGES and every data
// page held in memory from its open on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/table.h"

// One field of a built-in definition.
struct BuiltInField {
  const char* name;
  uint16_t fieldType;
  int16_t subType;
  uint16_t length;
};

class CSysTable : public CTable {
 public:
  CSysTable(const char* name, uint16_t relationId, uint32_t firstPointerPage,
            const std::vector<BuiltInField>& fields);

  // 0; the base open's result; -1 when the relation has no RDB$PAGES row;
  // 1 when the RDB$RELATION_FIELDS listing finds no record; -4 on an
  // unexpected failure; kCancelled.
  int32_t Open(CDatabase* database) override;
  void Close() override;

  // Record slots of the data page the table stands on.
  uint32_t PagesCount() const { return pagesCount_; }

 protected:
  const uint8_t* LoadStreamPage(size_t entry) override;
  const uint8_t* LoadOtherPage(size_t entry) override;
  bool HasBuiltInLayout() const override { return true; }

  // Reads field index into a row member of any width; 0 or the field's error.
  template <typename Member>
  int32_t ReadInto(uint32_t index, Member& member) {
    return GetFieldValue(index, &member, sizeof member);
  }
  // A member wide enough for a field whose integer width changed between
  // versions.
  int32_t ReadInto(uint32_t index, int64_t& member);

 private:
  int32_t GatherPagesOfRdbPages(PageListBuilder& list);
  int32_t GatherPagesFromRdbPages(PageListBuilder& list);
  int32_t Preload();
  int32_t ListRelationFields();

  // Each distinct page once; entries point at their page's slice. Slice 0 is
  // a page without records for pages that cannot be read.
  std::vector<uint8_t> preloaded_;
  std::vector<uint32_t> sliceOfEntry_;
  uint32_t pagesCount_ = 0;
};
