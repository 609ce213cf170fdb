// Taking field values out of the decoded record, and finding a record by a
// field value.
#include <cstring>
#include <string>

#include "logger/logger.h"
#include "records/sql_type.h"
#include "records/table.h"
#include "run/run_state.h"

namespace {

// Field offsets in a built-in layout do not count these bytes at the front of the record, so
// LocateValue adds them: an offset of 8 is found at byte 12.
constexpr size_t kNullFlagBytes = 4;

// Types with no case here, CHAR and VARCHAR among them, get 0, which GetFieldValue's default
// branch takes as nothing to copy.
size_t ValueSize(const FieldDescriptor& field) {
  switch (field.sqlType) {
    case SQL_SMALLINT: return 2;
    case SQL_INTEGER:
    case SQL_FLOAT:
    case SQL_DATE:
    case SQL_TIME: return 4;
    case SQL_DOUBLE:
    case SQL_TIMESTAMP:
    case SQL_BLOB:
    case SQL_BIGINT: return 8;
    case SQL_BOOLEAN: return 1;
    case SQL_NUMERIC:
    case SQL_DECIMAL: return FieldByteSize(field);
    default: return 0;
  }
}

// A value may start at any byte of the record, so it is copied out rather than read through a cast
// pointer. Returning through the signed type of that width extends the sign: a two-byte -2 comes
// back as -2, not 65534.
int64_t ReadSigned(const uint8_t* at, size_t width) {
  switch (width) {
    case 2: {
      int16_t value;
      std::memcpy(&value, at, 2);
      return value;
    }
    case 4: {
      int32_t value;
      std::memcpy(&value, at, 4);
      return value;
    }
    case 8: {
      int64_t value;
      std::memcpy(&value, at, 8);
      return value;
    }
    default: return 0;
  }
}

// The engine's shared text buffer for comparisons.
std::string& SharedText() {
  // Each thread has its own buffer, so comparisons on two threads do not overwrite each other. Its
  // content lasts only until the same thread's next text comparison.
  thread_local std::string text;
  return text;
}

}  // namespace

// The caller must have checked index against info_.fields. position is set only when a field is
// returned.
const FieldDescriptor* CTable::LocateValue(uint32_t index, size_t& position) const {
  const FieldDescriptor& field = info_.fields[index];
  if (info_.formats.empty()) {
    if (!HasBuiltInLayout()) return nullptr;
    position = kNullFlagBytes + field.offset;
    return &field;
  }
  // Formats are chosen by their number: a relation's list need not start at 1.
  const uint8_t number = RecordFormatNumber();
  for (const RecordFormat& format : info_.formats) {
    if (format.number != number) continue;
    // Items are found by fieldId, not by index. A format too short to hold that id gives no value.
    if (field.fieldId >= format.items.size()) return nullptr;
    position = format.items[field.fieldId].offset;
    return &field;
  }
  return nullptr;
}

// Writes the text with each single quote doubled and trailing spaces dropped, then a terminator.
// When it fails, output may hold an unterminated part of the text.
int32_t CTable::CopyText(size_t position, size_t length, char* output, size_t outputSize) {
  if (position + length > decodedLength_) {
    Log().Error("CTable::GetFieldValue: error: field end grather then record end");
    return -1;
  }
  const RunState& run = TheRunState();
  size_t written = 0;
  for (size_t i = 0; i < length; ++i) {
    if (run.IsCancelled()) return kCancelled;
    const char c = static_cast<char>(record_[position + i]);
    const size_t needed = c == '\'' ? 2 : 1;
    // The extra 1 keeps room for the terminator. O'Hara has six stored characters, becomes seven,
    // and needs eight bytes of output. Padding counts until it is trimmed, so a CHAR of ten bytes
    // holding AB needs eleven.
    if (written + needed + 1 > outputSize) return -1;
    output[written++] = c;
    if (c == '\'') output[written++] = c;
  }
  // Reached with a size of 0 only for empty text, since the loop refuses the first character when
  // there is no room. Without this test the terminator would be written outside the buffer.
  if (outputSize == 0) return -1;
  while (written > 0 && output[written - 1] == ' ') --written;
  output[written] = '\0';
  return 0;
}

// What lands in output depends on the SQL type: text is rewritten by CopyText, NUMERIC and DECIMAL
// become a ScaledValue, and other sized types are copied byte for byte. An index out of range
// gives -2; other failures give -1, or kCancelled out of CopyText.
int32_t CTable::GetFieldValue(uint32_t index, void* output, size_t outputSize) {
  if (endFlag_ || record_.empty()) return -1;
  if (index >= info_.fields.size()) return -2;
  size_t position = 0;
  const FieldDescriptor* field = LocateValue(index, position);
  if (field == nullptr) return -1;
  auto* out = static_cast<uint8_t*>(output);
  const auto inside = [&](size_t width) { return position + width <= record_.size() && width <= outputSize; };

  // This comes before the type switch because an array field holds eight bytes in the record
  // whatever its sqlType says.
  if (field->isArray != 0) {
    if (!inside(8)) return -1;
    std::memcpy(out, &record_[position], 8);
    return 0;
  }
  switch (field->sqlType) {
    case SQL_CHAR:
      return CopyText(position, FieldByteSize(*field), static_cast<char*>(output), outputSize);
    case SQL_VARCHAR: {
      if (position + 2 > record_.size()) return -1;
      // The length word is little-endian: bytes 2C 01 give 44 + 256 = 300. The text starts right
      // after it.
      const uint16_t length = static_cast<uint16_t>(record_[position] | (record_[position + 1] << 8));
      return CopyText(position + 2, length, static_cast<char*>(output), outputSize);
    }
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      const size_t width = ValueSize(*field);
      if (position + width > record_.size() || outputSize < sizeof(ScaledValue)) return -1;
      ScaledValue value{};
      if (field->fieldType == field_type::kSmallint || field->fieldType == field_type::kInteger ||
          field->fieldType == field_type::kInt64) {
        value.value = ReadSigned(&record_[position], width);
      }
      value.scale = field->scale;
      std::memcpy(out, &value, sizeof value);
      return 0;
    }
    case SQL_BIGINT:
      // BIGINT needs nine bytes of output: the eight of the value and a zero byte after them.
      if (!inside(8) || outputSize < 9) return -1;
      std::memcpy(out, &record_[position], 8);
      out[8] = 0;
      return 0;
    case SQL_UNKNOWN:
      return 0;
    default: {
      const size_t width = ValueSize(*field);
      // The answer is 0 with output untouched, so success alone does not prove that a value was
      // written.
      if (width == 0) return 0;
      if (!inside(width)) return -1;
      std::memcpy(out, &record_[position], width);
      return 0;
    }
  }
}

// Unlike GetFieldValue this gives the bytes as stored, with padding kept and quotes left single.
// Fields that are neither CHAR nor VARCHAR give -2, and output is empty after any failure.
int32_t CTable::GetStoredText(uint32_t index, std::string& output) {
  output.clear();
  if (endFlag_ || record_.empty()) return -1;
  if (index >= info_.fields.size()) return -2;
  size_t position = 0;
  const FieldDescriptor* field = LocateValue(index, position);
  if (field == nullptr) return -1;
  size_t length = 0;
  if (field->sqlType == SQL_CHAR) {
    length = FieldByteSize(*field);
  } else if (field->sqlType == SQL_VARCHAR) {
    if (position + 2 > record_.size()) return -1;
    length = static_cast<uint16_t>(record_[position] | (record_[position + 1] << 8));
    position += 2;
  } else {
    return -2;
  }
  if (position + length > decodedLength_) {
    Log().Error("CTable::GetFieldValue: error: field end grather then record end");
    return -1;
  }
  output.assign(reinterpret_cast<const char*>(&record_[position]), length);
  return 0;
}

bool CTable::FieldMatches(uint32_t fieldIndex, const void* key) {
  const FieldDescriptor& field = info_.fields[fieldIndex];
  switch (field.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR: {
      std::string& text = SharedText();
      // Room for any text value, allocated once.
      text.resize(2 * 65535 + 2);
      if (GetFieldValue(fieldIndex, text.data(), text.size()) != 0) return false;
      std::string wanted(static_cast<const char*>(key));
      if (field.sqlType == SQL_CHAR) {
        while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
      }
      // text keeps its full size and may hold remains of a longer earlier value, so the comparison
      // must stop at the terminator.
      return std::strcmp(wanted.c_str(), text.c_str()) == 0;
    }
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      uint8_t value[16] = {};
      if (GetFieldValue(fieldIndex, value, sizeof value) != 0) return false;
      const size_t width = field.sqlType == SQL_NUMERIC || field.sqlType == SQL_DECIMAL
                               ? sizeof(ScaledValue)
                               : ValueSize(field);
      // key must point to at least width bytes laid out as GetFieldValue writes them: a
      // ScaledValue for NUMERIC and DECIMAL, otherwise the stored bytes.
      return std::memcmp(value, key, width) == 0;
    }
    default:
      return false;
  }
}

// Without restart the current record is tested first, so a caller looking for the next match must
// move on before calling again. On a match the table stays at the record found.
int32_t CTable::FindRecord(uint32_t fieldIndex, const void* key, bool restart) {
  try {
    fieldIndex &= 0xFF;
    if (fieldIndex >= info_.fields.size() || key == nullptr) return -1;
    int32_t status = restart ? MoveFirst(true) : 0;
    for (;;) {
      if (endFlag_) return -1;
      if (TheRunState().IsCancelled()) return kCancelled;
      if (status == 0 && FieldMatches(fieldIndex, key)) return 0;
      // A record that could not be read leaves a nonzero status, so it is passed over without
      // being compared. The loop then relies on endFlag_ to stop.
      status = MoveNext(true);
      if (status == kCancelled) return kCancelled;
    }
  } catch (...) {
    Log().Error("CTable::FindRecord: unexpected error");
    return -1;
  }
}
