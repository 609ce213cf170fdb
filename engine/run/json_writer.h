// A JSON document written as text, standard library only. Every string it
// is given may come from the damaged file, so any bytes make valid JSON:
// control characters become \u escapes and bytes that are no UTF-8 become
// U+FFFD, each invalid byte one replacement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The string as a JSON string literal, quotes included.
std::string JsonString(std::string_view bytes);

// Writes values in order: a key before each member of an object, a value
// (or an object or array) after it. Two spaces indent each level.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view bytes);
  JsonWriter& Number(uint64_t value);
  JsonWriter& Number(int64_t value);
  JsonWriter& Number(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // The document, with a line end after its last value.
  std::string Text() const { return text_ + "\n"; }

 private:
  void BeforeValue();
  void Close(char bracket);

  struct Level {
    bool object = false;
    bool empty = true;
  };
  std::string text_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};
