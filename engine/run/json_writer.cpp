/*
 * Builds a JSON document by appending to one string, with a stack of open objects and arrays that
 * decides commas, line breaks and indents. Keys and values alike pass through BeforeValue first,
 * and a key leaves a flag so that its value follows on the same line. The caller keeps the
 * grammar: a key before each member of an object, and each Begin call closed by its own End.
 */
#include "run/json_writer.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const kReplacement = "\\ufffd";

std::string ControlEscape(unsigned char byte) {
  switch (byte) {
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
  return escape;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF (RFC 3629).
size_t SequenceLength(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrower second byte shuts out what the lead alone lets through: E0 80 80 would be an
    // overlong form, ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off at the end is invalid; this test must come before at(1) reads past the
  // lead.
  if (bytes.size() < length) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string text = "\"";
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      if (byte == '"' || byte == '\\') {
        text += '\\';
        text += static_cast<char>(byte);
      } else if (byte < 0x20 || byte == 0x7F) {
        text += ControlEscape(byte);
      } else {
        text += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    const size_t length = SequenceLength(bytes.substr(i));
    // Only the lead is skipped, so E2 82 41 gives two replacements and then the A: the next pass
    // starts at 82, which is no lead byte.
    if (length == 0) {
      text += kReplacement;
      ++i;
      continue;
    }
    text.append(bytes.substr(i, length));
    i += length;
  }
  return text + "\"";
}

void JsonWriter::BeforeValue() {
  // The key has already written the comma and the indent for this member.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) text_ += ',';
  level.empty = false;
  text_ += '\n';
  text_.append(levels_.size() * 2, ' ');
}

void JsonWriter::Close(char bracket) {
  if (levels_.empty()) return;
  const bool empty = levels_.back().empty;
  // The level goes before the indent is measured, so the bracket lines up with the line that
  // opened it; an empty one closes at once, as {} or [].
  levels_.pop_back();
  if (!empty) {
    text_ += '\n';
    text_.append(levels_.size() * 2, ' ');
  }
  text_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  levels_.push_back({.object = true});
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  levels_.push_back({.object = false});
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  text_ += JsonString(name) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view bytes) {
  BeforeValue();
  text_ += JsonString(bytes);
  return *this;
}

JsonWriter& JsonWriter::Number(uint64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Number(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
  return *this;
}

// JSON has no infinity or NaN: those are null.
JsonWriter& JsonWriter::Number(double value) {
  // Null writes its own separator, so this return comes before BeforeValue; after it there would
  // be a stray comma.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char number[32];
  std::snprintf(number, sizeof number, "%.3f", value);
  text_ += number;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
  return *this;
}
