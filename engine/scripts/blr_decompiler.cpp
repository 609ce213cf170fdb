#include "scripts/blr_decompiler.h"

#include <map>

#include "catalogue/blr_verbs.h"
#include "catalogue/character_set_ids.h"
#include "pages/byte_view.h"
#include "pages/engine_error.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/value_text.h"

namespace {

// Deeper than any expression a person writes, and far from the stack's end
// under the sanitizers.
constexpr int kMaxDepth = 64;

// Why the BLR cannot be decompiled; caught once, at the top.
struct Undecompilable {
  std::string why;
};

// Being noreturn, it can end a switch's default branch in functions that must return a value.
[[noreturn]] void Cannot(std::string why) { throw Undecompilable{std::move(why)}; }

// A stream of a view's selection: a relation, or the grouped rows of an
// aggregate or the rows of a union, whose fields are the entries of a map.
struct Stream {
  enum class Kind { kRelation, kAggregate, kUnion } kind = Kind::kRelation;
  // The name as stored, which needs SqlName before it goes into a statement; alias has been
  // through SqlName already and must not go through it again.
  std::string relation;
  std::string alias;
  // Entry i is the SQL text that stands for field i of a grouped stream: the expression itself for
  // an aggregate, the column's position for a union.
  std::vector<std::string> map;
};

// The parts of one SELECT as a selection's BLR gives them.
struct Select {
  std::string from;
  std::string where;
  std::string groupBy;
  std::string having;
  std::string orderBy;
  std::string first;
  std::string skip;
  // For a union this decides between UNION and UNION ALL.
  bool distinct = false;
  // The union or aggregate stream the selection is over, when it is.
  const Stream* over = nullptr;
  // The complete SELECT text of each branch of a union, in stored order; empty for other
  // selections.
  std::vector<std::string> branches;
};

// Holds the cursor and the stream table for one piece of BLR. Version comes first, then the
// reading method that suits the content; EndOfCommand comes last where the whole BLR has been
// read.
class Decompiler {
 public:
  Decompiler(std::string_view blr, const BlrCatalogue* catalogue, bool valueIsField0)
      : bytes_(reinterpret_cast<const uint8_t*>(blr.data()), blr.size()),
        catalogue_(catalogue),
        valueIsField0_(valueIsField0) {}

  void Version() {
    const uint8_t version = Byte();
    if (version != blr::kVersion4 && version != blr::kVersion5) Cannot("its version is " + std::to_string(version));
  }
  // Bytes left over mean that the text built so far does not cover the whole BLR, so it is
  // refused.
  void EndOfCommand() {
    if (Byte() != blr::kEndOfCommand) Cannot("it does not end where its expression does");
  }
  uint8_t Byte() { return bytes_.U8(at_++); }
  // Looks at the next verb without consuming it, for parts that are optional or that another
  // method will read.
  uint8_t Peek() const { return bytes_.U8(at_); }

  std::string Value(int depth);
  std::string Condition(int depth);
  // The condition under which a check constraint's trigger aborts.
  std::string AbortCondition();
  Select Selection(int depth);
  std::map<int, Stream>& Streams() { return streams_; }

 private:
  uint16_t Word() {
    const uint16_t value = bytes_.U16(at_);
    at_ += 2;
    return value;
  }
  std::string_view Bytes(size_t length) {
    const std::string_view text = bytes_.Text(at_, length);
    at_ += length;
    return text;
  }
  // A name of the BLR: no server stores one with a control byte, and a
  // zero byte would end isql's reading of the line.
  std::string Name() {
    // The length is a single byte, so a name has at most 255 bytes.
    std::string name(Bytes(Byte()));
    for (char c : name) {
      if (static_cast<unsigned char>(c) < 0x20) Cannot("a name holds a control byte");
    }
    return name;
  }
  static void Deeper(int depth) {
    // Recursion is bounded here because damaged BLR can nest without limit: depth 64 still passes,
    // 65 is refused. A new method that recurses needs this check, or must pass a greater depth to
    // one that has it.
    if (depth > kMaxDepth) Cannot("it nests deeper than " + std::to_string(kMaxDepth));
  }

  std::string Literal();
  std::string NumberText(size_t length);
  std::string TextLiteral(uint16_t characterSet, std::string_view bytes);
  std::string TypeName();
  std::string FieldByName(uint8_t stream, const std::string& name);
  std::string FieldById(uint8_t stream, uint16_t id);
  std::string Arguments(int depth, size_t count);
  std::string Binary(int depth, const char* op) {
    // The left operand is read in a statement of its own: C++ does not fix the order in which the
    // operands of + are evaluated, and both reads move the cursor. The same holds wherever a value
    // is kept in a local before the return. The brackets preserve the BLR's nesting whatever the
    // operators' precedence.
    std::string left = Value(depth + 1);
    return "(" + left + " " + op + " " + Value(depth + 1) + ")";
  }
  std::string SystemFunction(int depth);
  std::string ScalarSubquery(int depth);
  std::string InSubquery(int depth);
  static std::string SubqueryText(const Select& select, const std::string& list);
  std::string SubstringStart(int depth);
  std::optional<std::string> InList(int depth);
  bool EqualitiesOf(int depth, std::string& left, std::vector<std::string>& items);
  std::string Aggregate(uint8_t verb, int depth);

  void StreamOf(int depth, Select& select, std::string& from);
  std::string Clauses(int depth, Select& select);
  std::string Join(int depth);
  std::string SortList(int depth);
  std::vector<std::string> Map(int depth);

  ByteView bytes_;
  size_t at_ = 0;
  const BlrCatalogue* catalogue_;
  bool valueIsField0_;
  std::map<int, Stream> streams_;
};

// The digits of a number the BLR keeps as text, checked to be one.
std::string Decompiler::NumberText(size_t length) {
  const std::string_view digits = Bytes(length);
  if (digits.empty()) Cannot("a number literal is empty");
  // The digits go into the SQL without quotes, so only characters that occur in numbers may pass.
  for (char c : digits) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!allowed) Cannot("a number literal holds a byte that is no digit");
  }
  if (digits.find("--") != std::string_view::npos) Cannot("a number literal holds a comment");
  return std::string(digits);
}

// A single control byte, such as a line feed, turns the whole text into a hex literal, so none
// reaches the script as it is. OCTETS is written in hex whatever it holds.
std::string Decompiler::TextLiteral(uint16_t characterSet, std::string_view bytes) {
  bool control = false;
  for (char c : bytes) control = control || static_cast<unsigned char>(c) < 0x20;
  std::string literal;
  if (characterSet == character_set::kOctets || control) {
    AppendHexLiteral(literal, bytes);
  } else {
    AppendStringLiteral(literal, bytes);
  }
  return literal;
}

// An exact number: an integer without a point, which would make it a
// NUMERIC of scale 0 and another BLR.
std::string ScaledText(int64_t value, int8_t scale) {
  return scale == 0 ? std::to_string(value) : FormatScaled(value, scale);
}

// Reads a literal's type byte, then the payload that type prescribes. Each branch must consume
// exactly its own payload, or every later verb is read from the wrong place.
std::string Decompiler::Literal() {
  const uint8_t type = Byte();
  switch (type) {
    // This form carries no character set; 0 is NONE, as in the table in TypeName.
    case blr::kText: return TextLiteral(0, Bytes(Word()));
    case blr::kText2: {
      const uint16_t characterSet = Word();
      return TextLiteral(characterSet, Bytes(Word()));
    }
    case blr::kShort: {
      // The scale is a signed byte: 0xFE is -2, meaning two decimal places.
      const auto scale = static_cast<int8_t>(Byte());
      const auto value = static_cast<int16_t>(Word());
      return ScaledText(value, scale);
    }
    case blr::kLong: {
      const auto scale = static_cast<int8_t>(Byte());
      const int32_t value = bytes_.I32(at_);
      at_ += 4;
      return ScaledText(value, scale);
    }
    case blr::kInt64: {
      const auto scale = static_cast<int8_t>(Byte());
      const int64_t value = bytes_.I64(at_);
      at_ += 8;
      return ScaledText(value, scale);
    }
    case blr::kDouble:
    case blr::kFloat:
    // Floating-point literals are stored as text behind a 16-bit length, so their digits are
    // passed on without conversion.
    case blr::kDFloat: return NumberText(Word());
    case blr::kSqlDate: {
      const int32_t day = bytes_.I32(at_);
      at_ += 4;
      const std::string text = DateLiteral(day);
      // The helper answers an impossible date with NULL. Passing that on would quietly change the
      // expression, so the BLR is refused; times and timestamps are handled alike.
      if (text == "NULL") Cannot("a date literal is out of range");
      return "DATE " + text;
    }
    case blr::kSqlTime: {
      const uint32_t ticks = bytes_.U32(at_);
      at_ += 4;
      const std::string text = TimeLiteral(ticks);
      if (text == "NULL") Cannot("a time literal is out of range");
      return "TIME " + text;
    }
    case blr::kTimestamp: {
      const int32_t day = bytes_.I32(at_);
      const uint32_t ticks = bytes_.U32(at_ + 4);
      at_ += 8;
      const std::string text = TimestampLiteral(day, ticks);
      if (text == "NULL") Cannot("a timestamp literal is out of range");
      return "TIMESTAMP " + text;
    }
    case blr::kBool: return Byte() != 0 ? "TRUE" : "FALSE";
    default: Cannot("a literal is of type " + std::to_string(type));
  }
}

// The SQL type of a cast's target.
std::string Decompiler::TypeName() {
  const uint8_t type = Byte();
  // Gives the NUMERIC that is stored in the same integer type: a SMALLINT with scale byte 0xFE
  // becomes NUMERIC(4, 2), and INTEGER and BIGINT take 9 and 18 digits. The scale byte is consumed
  // even when it is 0.
  const auto scaled = [this](const char* plain, int precision) -> std::string {
    const auto scale = static_cast<int8_t>(Byte());
    if (scale == 0) return plain;
    if (scale > 0) Cannot("a cast has a positive scale");
    return "NUMERIC(" + std::to_string(precision) + ", " + std::to_string(-scale) + ")";
  };
  // Characters of a text of this many bytes, in the character sets whose
  // width is known here, named: the cast then has the character set the
  // BLR gives it whatever the new database's default.
  const auto characters = [](uint16_t characterSet, uint16_t length) -> std::string {
    struct Width {
      const char* name;
      uint16_t bytes;
    };
    // Indexed by character set id, so the order of the entries matters. An id of 5 or more is
    // refused, because without its width the length cannot be converted.
    static const Width kWidths[] = {{"NONE", 1}, {"OCTETS", 1}, {"ASCII", 1}, {"UNICODE_FSS", 3}, {"UTF8", 4}};
    if (characterSet >= std::size(kWidths)) Cannot("a cast names character set " + std::to_string(characterSet));
    const Width& width = kWidths[characterSet];
    // The BLR counts bytes and SQL counts characters: 40 bytes become (40) in NONE but (10) in
    // UTF8.
    return "(" + std::to_string(length / width.bytes) + ") CHARACTER SET " + width.name;
  };
  switch (type) {
    case blr::kShort: return scaled("SMALLINT", 4);
    case blr::kLong: return scaled("INTEGER", 9);
    case blr::kInt64: return scaled("BIGINT", 18);
    case blr::kFloat: return "FLOAT";
    case blr::kDouble: return "DOUBLE PRECISION";
    case blr::kSqlDate: return "DATE";
    case blr::kSqlTime: return "TIME";
    case blr::kTimestamp: return "TIMESTAMP";
    case blr::kBool: return "BOOLEAN";
    case blr::kText: return "CHAR" + characters(0, Word());
    case blr::kVarying: return "VARCHAR" + characters(0, Word());
    case blr::kText2: {
      const uint16_t characterSet = Word();
      return "CHAR" + characters(characterSet, Word());
    }
    case blr::kVarying2: {
      const uint16_t characterSet = Word();
      return "VARCHAR" + characters(characterSet, Word());
    }
    case blr::kBlob2: {
      const auto subType = static_cast<int16_t>(Word());
      Word();  // the character set, which a text blob takes from the database
      return "BLOB SUB_TYPE " + std::to_string(subType);
    }
    default: Cannot("a cast is to type " + std::to_string(type));
  }
}

std::string Decompiler::FieldByName(uint8_t stream, const std::string& name) {
  const auto found = streams_.find(stream);
  if (found == streams_.end()) return SqlName(name);
  if (found->second.kind != Stream::Kind::kRelation) Cannot("a field is named in a grouped stream");
  return found->second.alias + "." + SqlName(name);
}

// Resolves a field number in one of three ways: as a domain's VALUE, through the catalogue for a
// relation, or through the map of a grouped stream.
std::string Decompiler::FieldById(uint8_t stream, uint16_t id) {
  const auto found = streams_.find(stream);
  if (found == streams_.end()) {
    // A domain check declares no stream and refers to the value under test as field 0 of stream 0.
    if (valueIsField0_ && stream == 0 && id == 0) return "VALUE";
    Cannot("field " + std::to_string(id) + " of stream " + std::to_string(stream) + " has no name");
  }
  const Stream& source = found->second;
  if (source.kind == Stream::Kind::kRelation) {
    std::optional<std::string> name;
    if (catalogue_ != nullptr && catalogue_->fieldName) name = catalogue_->fieldName(source.relation, id);
    if (!name || name->find('\0') != std::string::npos) {
      Cannot("field " + std::to_string(id) + " of " + source.relation + " has no name");
    }
    return source.alias + "." + SqlName(*name);
  }
  if (id >= source.map.size()) Cannot("a field is past its stream's map");
  // The mapped text replaces the reference, so a HAVING on field 1 of an aggregate repeats the
  // expression, such as SUM(A.X), while a union's field 1 becomes the position 2.
  return source.map[id];
}

// Reads count values one after another; a count of 0 reads nothing and gives an empty list.
std::string Decompiler::Arguments(int depth, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += (i > 0 ? ", " : "") + Value(depth + 1);
  return list;
}

std::string Decompiler::SystemFunction(int depth) {
  const std::string name = Name();
  // Functions whose SQL form is not a plain list of their arguments.
  for (const char* special : {"DATEADD", "DATEDIFF", "FIRST_DAY", "LAST_DAY", "OVERLAY", "POSITION"}) {
    if (name == special) Cannot("it calls " + name);
  }
  // The name is written without quotes, so one that SqlName would change is refused.
  if (SqlName(name) != name) Cannot("a system function has no plain name");
  return name + "(" + Arguments(depth, Byte()) + ")";
}

std::string Decompiler::SubqueryText(const Select& select, const std::string& list) {
  // The text built below has no place for these clauses; leaving them out silently would change
  // which rows the subquery returns. An aggregate is accepted, since GROUP BY and HAVING are
  // written.
  if (!select.orderBy.empty() || !select.first.empty() || !select.skip.empty() || select.distinct ||
      (select.over != nullptr && select.over->kind == Stream::Kind::kUnion)) {
    Cannot("a subquery is ordered, limited or a union");
  }
  std::string text = "SELECT " + list + " FROM " + select.from;
  if (!select.where.empty()) text += " WHERE " + select.where;
  if (!select.groupBy.empty()) text += " GROUP BY " + select.groupBy;
  if (!select.having.empty()) text += " HAVING " + select.having;
  return text;
}

// A subquery's single value (blr_via, blr_singular): its selection, the
// value over its streams, and NULL where it finds no row.
std::string Decompiler::ScalarSubquery(int depth) {
  Deeper(depth);
  if (Byte() != blr::kSingular || Byte() != blr::kRse) Cannot("a subquery's value is not of one row");
  // The selection comes first because the value refers to the streams it declares.
  const Select select = Selection(depth + 1);
  std::string value = Value(depth + 1);
  // The verb after the value is what an empty result yields. A scalar subquery in SQL yields NULL
  // then, so no other default can be expressed.
  if (Byte() != blr::kNull) Cannot("a subquery's value has a default");
  return "(" + SubqueryText(select, value) + ")";
}

// value IN (SELECT ...): the subquery as a stream of a selection whose
// condition compares the value with the subquery's.
std::string Decompiler::InSubquery(int depth) {
  Deeper(depth);
  if (Byte() != blr::kRse || Byte() != 1 || Byte() != blr::kRse) Cannot("an IN is over no subquery");
  // Read first although SQL writes it last: its streams must be in the table before the selected
  // value names them. What follows is the comparison, with the outer value ahead of the
  // subquery's.
  const Select inner = Selection(depth + 1);
  if (Byte() != blr::kBoolean || Byte() != blr::kEql) Cannot("an IN compares otherwise than for equality");
  std::string value = Value(depth + 1);
  std::string selected = Value(depth + 1);
  if (Byte() != blr::kEnd) Cannot("an IN has clauses of its own");
  return "(" + value + " IN (" + SubqueryText(inner, selected) + "))";
}

// The BLR keeps SUBSTRING's start counted from zero: start - 1.
std::string Decompiler::SubstringStart(int depth) {
  const size_t start = at_;
  // FROM 3 is stored as 3 - 1, so a subtraction of 1 gives back its left operand, "3". Any other
  // start is read again from its first byte and corrected: a stored 0 becomes "(0 + 1)".
  if (Byte() == blr::kSubtract) {
    std::string from = Value(depth + 1);
    if (Value(depth + 1) == "1") return from;
  }
  at_ = start;
  return "(" + Value(depth + 1) + " + 1)";
}

// An OR of equalities of one value, as NOT IN (...) leaves it; nothing,
// and nothing read, when the condition is of another form.
std::optional<std::string> Decompiler::InList(int depth) {
  const size_t start = at_;
  std::string left;
  std::vector<std::string> items;
  // An OR over A = 1 and A = 2 gives left "A" and items "1" and "2", hence A NOT IN (1, 2). A lone
  // equality is left to the ordinary NOT.
  if (Peek() != blr::kOr || !EqualitiesOf(depth, left, items)) {
    // Some of the condition may have been read by now; the caller starts over from the same byte.
    at_ = start;
    return std::nullopt;
  }
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
  return left + " NOT IN (" + list + ")";
}

bool Decompiler::EqualitiesOf(int depth, std::string& left, std::vector<std::string>& items) {
  Deeper(depth);
  const uint8_t verb = Byte();
  // The && reads the left branch before the right, which keeps the items in stored order, and
  // stops at the first branch that does not fit.
  if (verb == blr::kOr) return EqualitiesOf(depth + 1, left, items) && EqualitiesOf(depth + 1, left, items);
  if (verb != blr::kEql) return false;
  std::string value = Value(depth + 1);
  // The compared values are matched by their SQL text. An empty left means that this is the first
  // equality.
  if (!left.empty() && value != left) return false;
  left = std::move(value);
  items.push_back(Value(depth + 1));
  return true;
}

std::string Decompiler::Aggregate(uint8_t verb, int depth) {
  switch (verb) {
    case blr::kAggCount: return "COUNT(*)";
    case blr::kAggCount2: return "COUNT(" + Value(depth + 1) + ")";
    case blr::kAggCountDistinct: return "COUNT(DISTINCT " + Value(depth + 1) + ")";
    case blr::kAggMax: return "MAX(" + Value(depth + 1) + ")";
    case blr::kAggMin: return "MIN(" + Value(depth + 1) + ")";
    case blr::kAggTotal: return "SUM(" + Value(depth + 1) + ")";
    case blr::kAggTotalDistinct: return "SUM(DISTINCT " + Value(depth + 1) + ")";
    case blr::kAggAverage: return "AVG(" + Value(depth + 1) + ")";
    // Stands for AVG(DISTINCT), the last of the nine verbs that Value sends here. A verb added
    // there needs a case of its own above, or it would be written as this one.
    default: return "AVG(DISTINCT " + Value(depth + 1) + ")";
  }
}

// Reads one value with all its operands and leaves the cursor just behind it. Compound results are
// bracketed or in function form, so callers can put them into larger expressions without regard to
// precedence.
std::string Decompiler::Value(int depth) {
  Deeper(depth);
  const uint8_t verb = Byte();
  switch (verb) {
    case blr::kLiteral: return Literal();
    case blr::kNull: return "NULL";
    case blr::kField: {
      // Taken before the name, because the stream byte precedes it in the BLR.
      const uint8_t stream = Byte();
      return FieldByName(stream, Name());
    }
    case blr::kFid: {
      const uint8_t stream = Byte();
      return FieldById(stream, Word());
    }
    case blr::kAdd: return Binary(depth, "+");
    case blr::kSubtract: return Binary(depth, "-");
    case blr::kMultiply: return Binary(depth, "*");
    case blr::kDivide: return Binary(depth, "/");
    case blr::kConcatenate: return Binary(depth, "||");
    // A space after the sign: "- -1" must not become a comment.
    case blr::kNegate: return "(- " + Value(depth + 1) + ")";
    case blr::kUserName: return "CURRENT_USER";
    case blr::kCurrentRole: return "CURRENT_ROLE";
    case blr::kCurrentDate: return "CURRENT_DATE";
    case blr::kCurrentTime: return "CURRENT_TIME";
    case blr::kCurrentTimestamp: return "CURRENT_TIMESTAMP";
    case blr::kCurrentTime2: return "CURRENT_TIME(" + std::to_string(Byte()) + ")";
    case blr::kCurrentTimestamp2: return "CURRENT_TIMESTAMP(" + std::to_string(Byte()) + ")";
    case blr::kLocalTime: return "LOCALTIME(" + std::to_string(Byte()) + ")";
    case blr::kLocalTimestamp: return "LOCALTIMESTAMP(" + std::to_string(Byte()) + ")";
    case blr::kUpcase: return "UPPER(" + Value(depth + 1) + ")";
    case blr::kLowcase: return "LOWER(" + Value(depth + 1) + ")";
    case blr::kStrlen: {
      const uint8_t kind = Byte();
      if (kind > 2) Cannot("a length is of kind " + std::to_string(kind));
      static const char* const kLengths[] = {"BIT_LENGTH", "CHAR_LENGTH", "OCTET_LENGTH"};
      return std::string(kLengths[kind]) + "(" + Value(depth + 1) + ")";
    }
    case blr::kTrim: {
      const uint8_t where = Byte();
      const uint8_t what = Byte();
      if (where > 2 || what > 1) Cannot("a trim is of an unknown kind");
      static const char* const kWhere[] = {"BOTH", "LEADING", "TRAILING"};
      // With what at 1 the characters to trim are stored ahead of the value; with 0 there are none
      // and SQL trims spaces.
      std::string characters = what == 1 ? Value(depth + 1) + " " : std::string();
      return std::string("TRIM(") + kWhere[where] + " " + characters + "FROM " + Value(depth + 1) + ")";
    }
    case blr::kSubstring: {
      std::string value = Value(depth + 1);
      std::string start = SubstringStart(depth + 1);
      return "SUBSTRING(" + value + " FROM " + start + " FOR " + Value(depth + 1) + ")";
    }
    case blr::kExtract: {
      const uint8_t part = Byte();
      static const char* const kParts[] = {"YEAR",   "MONTH",   "DAY",     "HOUR",        "MINUTE",
                                           "SECOND", "WEEKDAY", "YEARDAY", "MILLISECOND", "WEEK"};
      if (part >= std::size(kParts)) Cannot("an extract is of part " + std::to_string(part));
      return std::string("EXTRACT(") + kParts[part] + " FROM " + Value(depth + 1) + ")";
    }
    case blr::kCast: {
      // Must be read even where the cast is then dropped, since the operand starts behind it.
      std::string type = TypeName();
      // The server casts every CASE and COALESCE to their common type
      // itself: written out, the cast would stand twice.
      const uint8_t inner = Peek();
      if (inner == blr::kValueIf || inner == blr::kCoalesce || inner == blr::kDecode) return Value(depth + 1);
      return "CAST(" + Value(depth + 1) + " AS " + type + ")";
    }
    case blr::kValueIf: {
      // Stored as condition, result, alternative. A CASE with several tests is a chain in which
      // each alternative is the next kValueIf, and it comes out as nested CASE expressions.
      std::string condition = Condition(depth + 1);
      std::string then = Value(depth + 1);
      return "(CASE WHEN " + condition + " THEN " + then + " ELSE " + Value(depth + 1) + " END)";
    }
    case blr::kCoalesce: return "COALESCE(" + Arguments(depth, Byte()) + ")";
    case blr::kDecode: {
      std::string text = "(CASE " + Value(depth + 1);
      const uint8_t keys = Byte();
      // All keys are stored ahead of all results, while SQL alternates them, so the keys are held
      // back. The extra result is the ELSE: two keys need three results, giving WHEN, WHEN, ELSE.
      std::vector<std::string> whens;
      for (uint8_t i = 0; i < keys; ++i) whens.push_back(Value(depth + 1));
      const uint8_t results = Byte();
      if (results != keys + 1) Cannot("a CASE has " + std::to_string(results) + " results for its keys");
      for (const std::string& when : whens) text += " WHEN " + when + " THEN " + Value(depth + 1);
      return text + " ELSE " + Value(depth + 1) + " END)";
    }
    case blr::kGenId: {
      std::string name = SqlName(Name());
      return "GEN_ID(" + name + ", " + Value(depth + 1) + ")";
    }
    case blr::kGenId2: return "NEXT VALUE FOR " + SqlName(Name());
    case blr::kFunction: {
      std::string name = SqlName(Name());
      return name + "(" + Arguments(depth, Byte()) + ")";
    }
    case blr::kSysFunction: return SystemFunction(depth);
    case blr::kVia: return ScalarSubquery(depth);
    case blr::kAggCount:
    case blr::kAggCount2:
    case blr::kAggCountDistinct:
    case blr::kAggMax:
    case blr::kAggMin:
    case blr::kAggTotal:
    case blr::kAggTotalDistinct:
    case blr::kAggAverage:
    case blr::kAggAverageDistinct: return Aggregate(verb, depth);
    default: Cannot("it holds value verb " + std::to_string(verb));
  }
}

// The counterpart of Value for verbs that yield true or false. The two call each other:
// comparisons read values, and a CASE value reads a condition.
std::string Decompiler::Condition(int depth) {
  Deeper(depth);
  const uint8_t verb = Byte();
  switch (verb) {
    case blr::kEql: return Binary(depth, "=");
    case blr::kNeq: return Binary(depth, "<>");
    case blr::kGtr: return Binary(depth, ">");
    case blr::kGeq: return Binary(depth, ">=");
    case blr::kLss: return Binary(depth, "<");
    case blr::kLeq: return Binary(depth, "<=");
    case blr::kEquiv: return Binary(depth, "IS NOT DISTINCT FROM");
    case blr::kContaining: return Binary(depth, "CONTAINING");
    case blr::kStarting: return Binary(depth, "STARTING WITH");
    case blr::kLike: return Binary(depth, "LIKE");
    case blr::kAnsiLike: {
      std::string value = Value(depth + 1);
      std::string pattern = Value(depth + 1);
      return "(" + value + " LIKE " + pattern + " ESCAPE " + Value(depth + 1) + ")";
    }
    case blr::kBetween: {
      std::string value = Value(depth + 1);
      std::string low = Value(depth + 1);
      return "(" + value + " BETWEEN " + low + " AND " + Value(depth + 1) + ")";
    }
    case blr::kMissing: return "(" + Value(depth + 1) + " IS NULL)";
    case blr::kAny: {
      if (Byte() != blr::kRse) Cannot("an EXISTS is over no selection");
      // EXISTS only asks whether a row is there, so a constant serves as the select list.
      return "EXISTS (" + SubqueryText(Selection(depth + 1), "1") + ")";
    }
    case blr::kAnsiAny: return InSubquery(depth);
    // The NOT IN form is tried first; when it does not fit, InList has put the cursor back and the
    // operand is read as an ordinary condition.
    case blr::kNot: {
      // NOT IN stays as it is in the BLR; a NOT written before brackets is
      // moved inwards by the server.
      if (std::optional<std::string> list = InList(depth + 1)) return "(" + *list + ")";
      return "(NOT " + Condition(depth + 1) + ")";
    }
    case blr::kAnd:
    case blr::kOr: {
      std::string left = Condition(depth + 1);
      return "(" + left + (verb == blr::kAnd ? " AND " : " OR ") + Condition(depth + 1) + ")";
    }
    default: Cannot("it holds condition verb " + std::to_string(verb));
  }
}

std::string Decompiler::AbortCondition() {
  // The expected shape is begin, if, condition, begin, abort. Reading stops at the abort, so the
  // rest of the trigger is left unread and the caller must not ask for the end of the command.
  if (Byte() != blr::kBegin || Byte() != blr::kIf) Cannot("the check's trigger is not one test");
  std::string condition = Condition(1);
  if (Byte() != blr::kBegin || Byte() != blr::kAbort) Cannot("the check's trigger does not abort");
  return condition;
}

std::string Decompiler::SortList(int depth) {
  const uint8_t count = Byte();
  std::string list;
  for (uint8_t i = 0; i < count; ++i) {
    std::string nulls;
    uint8_t direction = Byte();
    // The placement of NULLs is optional and is stored before the direction, whereas SQL writes it
    // last: KEY DESC NULLS LAST. Ascending order is SQL's default and is not written.
    if (direction == blr::kNullsFirst || direction == blr::kNullsLast) {
      nulls = direction == blr::kNullsFirst ? " NULLS FIRST" : " NULLS LAST";
      direction = Byte();
    }
    if (direction != blr::kAscending && direction != blr::kDescending) Cannot("a sort has no direction");
    std::string key = Value(depth + 1);
    list += (i > 0 ? ", " : "") + key + (direction == blr::kDescending ? " DESC" : "") + nulls;
  }
  return list;
}

std::vector<std::string> Decompiler::Map(int depth) {
  if (Byte() != blr::kMap) Cannot("a grouped stream has no map");
  const uint16_t count = Word();
  std::vector<std::string> map(count);
  std::vector<bool> set(count, false);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t slot = Word();
    // Entries may come in any order, but each slot exactly once. With count 3, slots 2, 0, 1 fill
    // the map; 0, 0, 1 would leave slot 2 empty and are refused. The count and this test together
    // leave no gap.
    if (slot >= count || set[slot]) Cannot("a map's entries do not match its count");
    map[slot] = Value(depth + 1);
    set[slot] = true;
  }
  return map;
}

// One stream of a selection, added to its FROM list.
void Decompiler::StreamOf(int depth, Select& select, std::string& from) {
  Deeper(depth);
  const uint8_t verb = Byte();
  // Enters a stream under its context number. A number used twice is refused, since fields could
  // then resolve to the wrong stream. The returned reference stays valid as more streams are
  // added, because std::map does not move its elements; Select::over relies on that.
  const auto declare = [this](uint8_t context, Stream stream) -> const Stream& {
    if (!streams_.emplace(context, std::move(stream)).second) Cannot("a context is declared twice");
    return streams_.at(context);
  };
  switch (verb) {
    case blr::kRelation:
    case blr::kRelation2:
    case blr::kRid:
    case blr::kRid2: {
      Stream stream;
      if (verb == blr::kRelation || verb == blr::kRelation2) {
        stream.relation = Name();
      } else {
        const uint16_t id = Word();
        std::optional<std::string> name;
        if (catalogue_ != nullptr && catalogue_->relationName) name = catalogue_->relationName(id);
        if (!name || name->find('\0') != std::string::npos) Cannot("relation " + std::to_string(id) + " has no name");
        stream.relation = *name;
      }
      // A stream without an alias of its own is named by its relation, as
      // the server then needs no alias to tell it from the others.
      stream.alias = SqlName(verb == blr::kRelation2 || verb == blr::kRid2 ? Name() : stream.relation);
      const Stream& declared = declare(Byte(), std::move(stream));
      from += SqlName(declared.relation);
      // The alias is written only where it differs from the relation's name, which already serves
      // to qualify the fields.
      if (declared.alias != SqlName(declared.relation)) from += " " + declared.alias;
      return;
    }
    // Selection handles a join at its top level itself, so this one is an operand of another join
    // and needs brackets to keep its grouping.
    case blr::kRsStream: from += "(" + Join(depth + 1) + ")"; return;
    case blr::kAggregate: {
      // Stored as context, inner selection, optional GROUP BY keys, then the map. Keys and map
      // refer to the inner streams, so they can only be read after the inner selection.
      const uint8_t context = Byte();
      if (Byte() != blr::kRse) Cannot("an aggregate is over no selection");
      Select inner = Selection(depth + 1);
      // Grouping over rows already grouped would need a derived table, which is not built here.
      if (inner.over != nullptr || !inner.orderBy.empty()) Cannot("an aggregate is over a grouped selection");
      std::string groupBy;
      if (Peek() == blr::kGroupBy) {
        ++at_;
        groupBy = Arguments(depth, Byte());
      }
      Stream stream{Stream::Kind::kAggregate, {}, {}, Map(depth)};
      const Stream& declared = declare(context, std::move(stream));
      select.over = &declared;
      // The inner selection's FROM and WHERE become those of the outer SELECT, so both levels of
      // the BLR end up in one statement.
      select.from = inner.from;
      select.where = inner.where;
      select.groupBy = groupBy;
      return;
    }
    case blr::kUnion: {
      const uint8_t context = Byte();
      const uint8_t count = Byte();
      Stream stream{Stream::Kind::kUnion, {}, {}, {}};
      for (uint8_t i = 0; i < count; ++i) {
        if (Byte() != blr::kRse) Cannot("a union's branch is no selection");
        Select branch = Selection(depth + 1);
        if (branch.over != nullptr || !branch.orderBy.empty()) Cannot("a union's branch is grouped");
        // The map holds the branch's select list, in terms of the streams its selection has just
        // declared.
        std::vector<std::string> map = Map(depth);
        if (i > 0 && map.size() != stream.map.size()) Cannot("a union's branches differ in their columns");
        std::string text = "SELECT ";
        for (size_t c = 0; c < map.size(); ++c) text += (c > 0 ? ", " : "") + map[c];
        text += " FROM " + branch.from;
        if (!branch.where.empty()) text += " WHERE " + branch.where;
        select.branches.push_back(text);
        stream.map = std::move(map);
      }
      if (count == 0) Cannot("a union has no branch");
      // Outside the branches a union's column has no expression of its own, so it is named by
      // position: three columns become "1", "2", "3". ORDER BY can use these as they are, and
      // ColumnList checks the view's columns against them.
      for (size_t c = 0; c < stream.map.size(); ++c) stream.map[c] = std::to_string(c + 1);
      select.over = &declare(context, std::move(stream));
      return;
    }
    default: Cannot("a selection holds stream verb " + std::to_string(verb));
  }
}

// The clauses after a selection's streams, up to its end; the type of a
// join where they make one.
std::string Decompiler::Clauses(int depth, Select& select) {
  // Clauses are read in whatever order they are stored until the end verb. The condition is kept
  // aside because its place depends on the kind of stream, which is settled after the loop.
  std::string joinType;
  std::string condition;
  for (uint8_t verb = Byte(); verb != blr::kEnd; verb = Byte()) {
    switch (verb) {
      case blr::kBoolean: condition = Condition(depth + 1); break;
      case blr::kSort: select.orderBy = SortList(depth); break;
      case blr::kProject: {
        // Read only to move the cursor past the expressions; DISTINCT in SQL applies to the whole
        // select list.
        Arguments(depth, Byte());
        select.distinct = true;
        break;
      }
      case blr::kFirst: select.first = Value(depth + 1); break;
      case blr::kSkip: select.skip = Value(depth + 1); break;
      case blr::kJoinType: {
        const uint8_t type = Byte();
        if (type > blr::kFull) Cannot("a join is of type " + std::to_string(type));
        static const char* const kJoins[] = {" JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN "};
        joinType = kJoins[type];
        break;
      }
      default: Cannot("a selection holds clause verb " + std::to_string(verb));
    }
  }
  // Over grouped rows the condition is the HAVING; the WHERE is the
  // aggregate's own selection's.
  if (select.over != nullptr && select.over->kind == Stream::Kind::kAggregate) {
    select.having = condition;
  } else if (!condition.empty()) {
    if (!select.where.empty()) Cannot("a selection has two conditions");
    select.where = condition;
  }
  return joinType;
}

// An explicit join (after blr_rs_stream): two streams, the second joined to
// the first with its condition as the ON.
std::string Decompiler::Join(int depth) {
  Deeper(depth);
  if (Byte() != 2) Cannot("a join is not of two streams");
  Select join;
  std::string left;
  // Both streams are read before the clauses, since the condition refers to fields of either side.
  StreamOf(depth + 1, join, left);
  std::string right;
  StreamOf(depth + 1, join, right);
  std::string type = Clauses(depth + 1, join);
  // FROM can hold neither a grouped stream nor these clauses inside a join without a derived
  // table, so they are refused.
  if (join.over != nullptr || !join.orderBy.empty() || join.distinct || !join.first.empty() || !join.skip.empty()) {
    Cannot("a join has clauses of its own");
  }
  if (type.empty()) type = " JOIN ";
  // Clauses leaves the join's condition in where, and here it becomes the ON, giving for example A
  // LEFT JOIN B ON (A.ID = B.ID). Moved to a WHERE instead, it would drop the unmatched rows of an
  // outer join. A join without a condition gets ON TRUE.
  return left + type + right + " ON " + (join.where.empty() ? "TRUE" : join.where);
}

// Reads the stream count, the streams and then the clauses through the end verb. The streams stay
// in the table afterwards, so the caller can read values that refer to them.
Select Decompiler::Selection(int depth) {
  Deeper(depth);
  Select select;
  const uint8_t count = Byte();
  if (count == 0) Cannot("a selection has no stream");
  std::string from;
  for (uint8_t i = 0; i < count; ++i) {
    if (i > 0) from += ", ";
    // Caught before StreamOf, which would put brackets around the join.
    if (Peek() == blr::kRsStream) {
      ++at_;
      from += Join(depth + 1);
      continue;
    }
    StreamOf(depth + 1, select, from);
  }
  if (select.over != nullptr && count != 1) Cannot("a grouped stream is joined");
  // An aggregate has already set from itself, and a union keeps its FROM clauses in its branches.
  if (select.over == nullptr) select.from = from;
  if (!Clauses(depth, select).empty()) Cannot("a selection of several streams has a join type");
  return select;
}

std::string Framed(Decompiler& decompiler, BlrUse use) {
  switch (use) {
    case BlrUse::kDefault: return "DEFAULT " + decompiler.Value(1);
    case BlrUse::kDomainCheck: return "CHECK (" + decompiler.Condition(1) + ")";
    case BlrUse::kComputed: return "(" + decompiler.Value(1) + ")";
    // The trigger aborts when its condition is true, so the constraint is the negation. A stored
    // NOT (A > 0) gives CHECK (NOT (NOT (A > 0))), and a NULL result lets the row pass in both
    // forms.
    case BlrUse::kCheckConstraint: return "CHECK (NOT " + decompiler.AbortCondition() + ")";
    case BlrUse::kIndexCondition: return "WHERE " + decompiler.Condition(1);
  }
  Cannot("it is of no known use");
}

// The SELECT list of a view: each column of a base field or of its
// expression, all over the view's own streams.
std::string ColumnList(Decompiler& decompiler, const Select& select, const std::vector<BlrViewColumn>& columns,
                       const BlrCatalogue& catalogue) {
  std::string list;
  for (size_t i = 0; i < columns.size(); ++i) {
    const BlrViewColumn& column = columns[i];
    std::string text;
    if (!column.baseField.empty()) {
      // The column is qualified with the alias its context was given while the selection was read,
      // so this lookup works only after Selection.
      const auto found = decompiler.Streams().find(column.context);
      if (found == decompiler.Streams().end() || found->second.kind != Stream::Kind::kRelation) {
        Cannot("column " + std::to_string(i + 1) + " is of no relation of the view");
      }
      text = found->second.alias + "." + SqlName(column.baseField);
    } else if (!column.computedBlr.empty()) {
      Decompiler expression(column.computedBlr, &catalogue, false);
      expression.Streams() = decompiler.Streams();
      expression.Version();
      text = expression.Value(1);
      expression.EndOfCommand();
    } else {
      Cannot("column " + std::to_string(i + 1) + " has neither a base field nor an expression");
    }
    // Each branch has written its columns in map order, so the view must take exactly columns 1 to
    // n in that order. With a map of three, a view of two columns, or one that starts with column
    // 2, is refused.
    if (select.over != nullptr && select.over->kind == Stream::Kind::kUnion &&
        (text != std::to_string(i + 1) || columns.size() != select.over->map.size())) {
      Cannot("a union's columns are not in their order");
    }
    list += (i > 0 ? ", " : "") + text;
  }
  return list;
}

std::string ViewText(Decompiler& decompiler, const std::vector<BlrViewColumn>& columns, const BlrCatalogue& catalogue) {
  decompiler.Version();
  if (decompiler.Byte() != blr::kRse) Cannot("the view's BLR is no selection");
  const Select select = decompiler.Selection(1);
  // Checked before the columns, whose expressions lie outside this BLR.
  decompiler.EndOfCommand();
  if (columns.empty()) Cannot("the view has no columns");
  std::string text;
  if (select.over != nullptr && select.over->kind == Stream::Kind::kUnion) {
    // Called only for its checks; the list itself is not needed, as each branch brings its own.
    ColumnList(decompiler, select, columns, catalogue);
    // A WHERE, FIRST or SKIP over the combined rows would need a derived table around the union.
    if (select.branches.size() < 2 || !select.where.empty() || !select.first.empty() || !select.skip.empty()) {
      Cannot("a union is filtered or has one branch");
    }
    for (size_t i = 0; i < select.branches.size(); ++i) {
      text += (i > 0 ? (select.distinct ? " UNION " : " UNION ALL ") : "") + select.branches[i];
    }
  } else {
    text = "SELECT ";
    if (!select.first.empty()) text += "FIRST (" + select.first + ") ";
    if (!select.skip.empty()) text += "SKIP (" + select.skip + ") ";
    if (select.distinct) text += "DISTINCT ";
    text += ColumnList(decompiler, select, columns, catalogue) + " FROM " + select.from;
    if (!select.where.empty()) text += " WHERE " + select.where;
    if (!select.groupBy.empty()) text += " GROUP BY " + select.groupBy;
    if (!select.having.empty()) text += " HAVING " + select.having;
  }
  // Shared by both forms: after a union the keys are column positions, otherwise they are
  // expressions over the streams.
  if (!select.orderBy.empty()) text += " ORDER BY " + select.orderBy;
  return text;
}

}  // namespace

std::optional<std::string> DecompiledBlr(std::string_view blr, BlrUse use, std::string& why) {
  try {
    // No catalogue is passed, so a field given by number cannot be named here, except for a domain
    // check's VALUE.
    Decompiler decompiler(blr, nullptr, use == BlrUse::kDomainCheck);
    decompiler.Version();
    std::string text = Framed(decompiler, use);
    // A check's trigger goes on after its abort, where AbortCondition has stopped reading.
    if (use != BlrUse::kCheckConstraint) decompiler.EndOfCommand();
    return text;
  } catch (const Undecompilable& failure) {
    why = failure.why;
  } catch (const EngineError&) {
    // Reads beyond the last byte surface as EngineError and become an ordinary reason like the
    // others. On success why is left untouched.
    why = "it ends early";
  }
  return std::nullopt;
}

std::optional<std::string> DecompiledView(std::string_view viewBlr, const std::vector<BlrViewColumn>& columns,
                                          const BlrCatalogue& catalogue, std::string& why) {
  try {
    // With the catalogue, relations and fields that the view stores by number can be turned into
    // names.
    Decompiler decompiler(viewBlr, &catalogue, false);
    return ViewText(decompiler, columns, catalogue);
  } catch (const Undecompilable& failure) {
    why = failure.why;
  } catch (const EngineError&) {
    why = "it ends early";
  }
  return std::nullopt;
}

std::function<std::optional<std::string>(std::string& why)> BlrTextOf(std::string_view blr, BlrUse use) {
  // An empty BLR gives an empty function, which must be tested before it is called.
  if (blr.empty()) return {};
  return [bytes = std::string(blr), use](std::string& why) { return DecompiledBlr(bytes, use, why); };
}
