// The report's JSON writer: names from the file are hostile bytes, and any
// of them must give valid JSON that says the same where the bytes are text.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "run/json_writer.h"

namespace {

// Feeds raw byte strings to JsonString and chained calls to JsonWriter, comparing each result with
// the exact text expected. The string cases sit in a table whose label is printed on a mismatch,
// and their expected text includes the enclosing quotes. The writer case builds one document and
// reads it back through Text() after the outer object is closed.
struct StringCase {
  const char* what;
  std::string bytes;
  std::string json;
};

TEST(JsonStringTest, EscapesWhatJsonForbidsAndReplacesWhatIsNoUtf8) {
  const StringCase cases[] = {
      {"plain", "EMPLOYEE", "\"EMPLOYEE\""},
      {"quote and backslash", "A\"B\\C", "\"A\\\"B\\\\C\""},
      {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {"other controls and DEL", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"a zero byte inside", std::string("A\0B", 3), "\"A\\u0000B\""},
      {"well-formed UTF-8 kept", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", "\"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e\""},
      {"a lone continuation byte", "A\x80Z", "\"A\\ufffdZ\""},
      {"an overlong form", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
      {"a surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"a sequence cut by the end", "A\xe2\x82", "\"A\\ufffd\\ufffd\""},
      {"a sequence cut by ASCII", "\xe2\x82Z", "\"\\ufffd\\ufffdZ\""},
      {"a byte no UTF-8 has", "\xff", "\"\\ufffd\""},
  };
  for (const StringCase& c : cases) EXPECT_EQ(JsonString(c.bytes), c.json) << c.what;
}

TEST(JsonWriterTest, NestsObjectsAndArraysWithCommasWhereTheyBelong) {
  JsonWriter json;
  json.BeginObject();
  // The largest uint64_t, 2^64 - 1, must keep all its digits; passing through a double would round
  // it.
  json.Key("n").Number(uint64_t{18446744073709551615u});
  json.Key("neg").Number(int64_t{-3});
  json.Key("d").Number(0.5);
  // JSON has no infinity, so null stands in its place.
  json.Key("inf").Number(std::numeric_limits<double>::infinity());
  json.Key("empty").BeginArray().EndArray();
  json.Key("list").BeginArray().Bool(true).Null().BeginObject().EndObject().EndArray();
  // Keys need the same escaping as values.
  json.Key("k\n").String("v");
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\n"
            "  \"n\": 18446744073709551615,\n"
            "  \"neg\": -3,\n"
            "  \"d\": 0.500,\n"
            "  \"inf\": null,\n"
            "  \"empty\": [],\n"
            "  \"list\": [\n"
            "    true,\n"
            "    null,\n"
            "    {}\n"
            "  ],\n"
            "  \"k\\n\": \"v\"\n"
            "}\n");
}

}  // namespace
