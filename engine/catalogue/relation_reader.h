// Decodes every row of a system relation into its row struct, through the
// relation's field table. A row is kept only when every field it reads
// decodes: a record cut short must never lend a row the values of the row
// before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "pages/page_list.h"
#include "pages/read_context.h"
#include "records/blob_reader.h"
#include "records/record_stream.h"
#include "records/passed_over.h"
#include "records/value.h"

class PageReader;

// A text as the catalogue means it: without the padding of a CHAR, and
// ending at a zero byte.
std::string CatalogueText(std::string_view stored);

template <typename Row>
class RelationReader {
 public:
  // Without an inventory every record's newest version is its row.
  RelationReader(const SystemRelation<Row>& relation, const std::vector<LayoutField>& layout,
                 const PageReader& reader, const ReadContext& context, const TransactionInventory* inventory)
      : relation_(relation),
        reader_(reader),
        context_(context),
        inventory_(inventory),
        items_(LayOutFields(layout, context.ods)) {
    for (const SystemField<Row>& field : relation.fields) {
      if (std::holds_alternative<std::monostate>(field.member)) continue;
      for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].name == field.name) bindings_.push_back({field.name, i, field.member});
      }
    }
  }

  std::vector<Row> Read(const std::vector<PageListEntry>& pages) {
    std::vector<Row> rows;
    // No field is read past the layout's end.
    RecordStream stream(reader_, pages, relation_.relationId, context_, RecordLength(items_), inventory_);
    BlobReader blobs(reader_, pages, context_);
    while (stream.Next()) {
      Row row{};
      if (Decode(stream, blobs, row)) {
        rows.push_back(std::move(row));
      } else {
        ++unread_;
        context_.log.ErrorFormat("record %u of %s cannot be read whole; passed over",
                                 stream.Record().recordNumber, relation_.name);
      }
    }
    LogPassedOver(context_.log, relation_.name, stream.Counts());
    unread_ += stream.Counts().overlapping + stream.OutOfPageSlots();
    return rows;
  }

  // The records Read passed over because they could not be read whole, or
  // whose slots name bytes of another or past their page.
  uint64_t UnreadRecords() const { return unread_; }
  // The blobs of the rows read that could not be read: sources, formats and
  // descriptions lost with them.
  uint64_t LostBlobs() const { return lostBlobs_; }

 private:
  struct Binding {
    const char* name;
    size_t index;
    MemberOf<Row> member;
  };

  bool Decode(const RecordStream& stream, BlobReader& blobs, Row& row) {
    const RecordView& record = stream.Record();
    for (const Binding& binding : bindings_) {
      if (record.IsNull(static_cast<uint32_t>(binding.index))) continue;
      const auto value = DecodeValue(record.bytes, items_[binding.index]);
      if (!value) return false;
      std::visit([&](auto member) { Assign(row, member, *value, stream, blobs, binding.name); }, binding.member);
    }
    return true;
  }

  static void Assign(Row&, std::monostate, const Value&, const RecordStream&, BlobReader&, const char*) {}

  static void Assign(Row& row, std::string Row::*member, const Value& value, const RecordStream&, BlobReader&,
                     const char*) {
    if (value.kind == Value::Kind::kText) row.*member = CatalogueText(value.text);
  }

  template <typename Integer>
  static void Assign(Row& row, Integer Row::*member, const Value& value, const RecordStream&, BlobReader&,
                     const char*) {
    if (value.kind == Value::Kind::kInteger) row.*member = static_cast<Integer>(value.integer);
  }

  static void Assign(Row& row, std::optional<int16_t> Row::*member, const Value& value, const RecordStream&,
                     BlobReader&, const char*) {
    if (value.kind == Value::Kind::kInteger) row.*member = static_cast<int16_t>(value.integer);
  }

  static void Assign(Row& row, SqlSecurity Row::*member, const Value& value, const RecordStream&, BlobReader&,
                     const char*) {
    if (value.kind == Value::Kind::kBoolean) row.*member = value.boolean != 0;
  }

  static void Assign(Row& row, OctetsField Row::*member, const Value& value, const RecordStream&, BlobReader&,
                     const char*) {
    if (value.kind == Value::Kind::kText) (row.*member).bytes = std::string(value.text);
  }

  void Assign(Row& row, BlobField Row::*member, const Value& value, const RecordStream& stream, BlobReader& blobs,
              const char* name) {
    if (value.kind != Value::Kind::kBlob) return;
    BlobField& field = row.*member;
    field.isNull = false;
    auto bytes = blobs.Read(value.blob, stream.Entry());
    if (bytes) {
      field.bytes = std::move(*bytes);
    } else if (value.blob.recordNumber != 0) {
      // Record number 0 is also the id of an empty blob, for which nothing is stored.
      ++lostBlobs_;
      context_.log.ErrorFormat("lost blob, value left NULL (table = %s, rec_numb = %u, column = %s)",
                               relation_.name, stream.Record().recordNumber, name);
    }
  }

  const SystemRelation<Row>& relation_;
  const PageReader& reader_;
  const ReadContext& context_;
  const TransactionInventory* inventory_;
  std::vector<FormatItem> items_;
  std::vector<Binding> bindings_;
  uint64_t unread_ = 0;
  uint64_t lostBlobs_ = 0;
};
