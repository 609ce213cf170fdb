// The byte values of the BLR the server stores beside a source text
// (RDB$VALIDATION_BLR, RDB$DEFAULT_VALUE, RDB$COMPUTED_BLR,
// RDB$EXPRESSION_BLR, RDB$VIEW_BLR, a check constraint's RDB$TRIGGER_BLR):
// the numbering every server version reads, for the verbs and data types an
// expression or a view's selection uses.
#pragma once

#include <cstdint>

namespace blr {

// Versions, ends.
constexpr uint8_t kVersion4 = 4;
constexpr uint8_t kVersion5 = 5;
// Shares 76 with kUnion: after the whole expression it ends the BLR, but where a selection expects
// a stream it opens a union.
constexpr uint8_t kEndOfCommand = 76;
// Closes lists that carry no count, such as the clauses of a kRse, so a reader must go clause by
// clause until it meets this byte.
constexpr uint8_t kEnd = 255;

// Data types of literals and casts.
constexpr uint8_t kShort = 7;
// The exact integer types are followed by a signed scale byte, a power of ten: a literal of 1234
// with scale -2 is 12.34.
constexpr uint8_t kLong = 8;
constexpr uint8_t kQuad = 9;
constexpr uint8_t kFloat = 10;
constexpr uint8_t kDFloat = 11;
constexpr uint8_t kSqlDate = 12;
constexpr uint8_t kSqlTime = 13;
constexpr uint8_t kText = 14;
// Carries a character set id before the length, where kText has the length alone. kVarying2 and
// kCstring2 differ from kVarying and kCstring in the same way.
constexpr uint8_t kText2 = 15;
constexpr uint8_t kInt64 = 16;
constexpr uint8_t kBlob2 = 17;
constexpr uint8_t kDomainName = 18;
constexpr uint8_t kDomainName2 = 19;
constexpr uint8_t kNotNullable = 20;
constexpr uint8_t kColumnName = 21;
constexpr uint8_t kColumnName2 = 22;
constexpr uint8_t kBool = 23;
constexpr uint8_t kDec64 = 24;
constexpr uint8_t kDec128 = 25;
constexpr uint8_t kInt128 = 26;
constexpr uint8_t kDouble = 27;
constexpr uint8_t kSqlTimeTz = 28;
constexpr uint8_t kTimestampTz = 29;
constexpr uint8_t kTimestamp = 35;
constexpr uint8_t kVarying = 37;
constexpr uint8_t kVarying2 = 38;
constexpr uint8_t kCstring = 40;
constexpr uint8_t kCstring2 = 41;

// Statements a check constraint's trigger is made of.
constexpr uint8_t kBegin = 2;
// The same byte as kLong. The groups overlap, so a byte can only be read by what its position
// calls for: a type, a statement, a value or a condition.
constexpr uint8_t kIf = 8;
constexpr uint8_t kAbort = 128;

// Values.
constexpr uint8_t kLiteral = 21;
constexpr uint8_t kField = 23;
// Names the column by its field id where kField spells the name out, so turning it into text takes
// the relation's own field list.
constexpr uint8_t kFid = 24;
// This and the next four compute over a selection of their own; the kAgg verbs below work inside a
// kAggregate.
constexpr uint8_t kAverage = 27;
constexpr uint8_t kCount = 28;
constexpr uint8_t kMaximum = 29;
constexpr uint8_t kMinimum = 30;
constexpr uint8_t kTotal = 31;
constexpr uint8_t kAdd = 34;
constexpr uint8_t kSubtract = 35;
constexpr uint8_t kMultiply = 36;
constexpr uint8_t kDivide = 37;
constexpr uint8_t kNegate = 38;
constexpr uint8_t kConcatenate = 39;
constexpr uint8_t kSubstring = 40;
constexpr uint8_t kVia = 43;
constexpr uint8_t kUserName = 44;
constexpr uint8_t kNull = 45;
constexpr uint8_t kFunction = 100;
constexpr uint8_t kGenId = 101;
constexpr uint8_t kUpcase = 103;
constexpr uint8_t kValueIf = 105;
constexpr uint8_t kCast = 131;
constexpr uint8_t kExtract = 159;
constexpr uint8_t kCurrentDate = 160;
constexpr uint8_t kCurrentTimestamp = 161;
constexpr uint8_t kCurrentTime = 162;
// Followed by a precision byte, which kCurrentTimestamp lacks; kCurrentTime2 and kCurrentTime
// differ likewise.
constexpr uint8_t kCurrentTimestamp2 = 168;
constexpr uint8_t kCurrentTime2 = 169;
constexpr uint8_t kCurrentRole = 174;
constexpr uint8_t kLowcase = 181;
constexpr uint8_t kStrlen = 182;
constexpr uint8_t kTrim = 183;
constexpr uint8_t kSysFunction = 186;
constexpr uint8_t kCoalesce = 202;
constexpr uint8_t kDecode = 203;
// Has no step operand, unlike kGenId: the generator's own increment applies.
constexpr uint8_t kGenId2 = 210;
constexpr uint8_t kLocalTimestamp = 214;
constexpr uint8_t kLocalTime = 215;

// Conditions.
constexpr uint8_t kEquiv = 46;
constexpr uint8_t kEql = 47;
constexpr uint8_t kNeq = 48;
constexpr uint8_t kGtr = 49;
constexpr uint8_t kGeq = 50;
constexpr uint8_t kLss = 51;
constexpr uint8_t kLeq = 52;
constexpr uint8_t kContaining = 53;
constexpr uint8_t kStarting = 55;
constexpr uint8_t kBetween = 56;
constexpr uint8_t kOr = 57;
constexpr uint8_t kAnd = 58;
constexpr uint8_t kNot = 59;
constexpr uint8_t kAny = 60;
constexpr uint8_t kMissing = 61;
constexpr uint8_t kLike = 63;
// Takes the escape character as a third operand, after the two of kLike.
constexpr uint8_t kAnsiLike = 108;
constexpr uint8_t kAnsiAny = 151;
constexpr uint8_t kExists = 152;
constexpr uint8_t kAnsiAll = 158;
constexpr uint8_t kSimilar = 188;

// Selections.
constexpr uint8_t kRse = 67;
constexpr uint8_t kFirst = 68;
constexpr uint8_t kProject = 69;
constexpr uint8_t kSort = 70;
constexpr uint8_t kBoolean = 71;
constexpr uint8_t kAscending = 72;
constexpr uint8_t kDescending = 73;
constexpr uint8_t kRelation = 74;
constexpr uint8_t kRid = 75;
constexpr uint8_t kUnion = 76;
constexpr uint8_t kMap = 77;
constexpr uint8_t kGroupBy = 78;
constexpr uint8_t kAggregate = 79;
constexpr uint8_t kJoinType = 80;
// Counts rows and has no operand; kAggCount2 counts the values of one that are not null. Mixing
// them up shifts the reading of every byte after.
constexpr uint8_t kAggCount = 83;
constexpr uint8_t kAggMax = 84;
constexpr uint8_t kAggMin = 85;
constexpr uint8_t kAggTotal = 86;
constexpr uint8_t kAggAverage = 87;
constexpr uint8_t kAggCount2 = 93;
constexpr uint8_t kAggCountDistinct = 94;
constexpr uint8_t kAggTotalDistinct = 95;
constexpr uint8_t kAggAverageDistinct = 96;
constexpr uint8_t kRsStream = 119;
constexpr uint8_t kSingular = 127;
// Adds an alias to what kRelation carries, as kRid2 does to kRid.
constexpr uint8_t kRelation2 = 146;
constexpr uint8_t kRid2 = 147;
constexpr uint8_t kSkip = 175;
// Stands before the kAscending or kDescending of its sort key, and only where the order of nulls
// was given.
constexpr uint8_t kNullsFirst = 178;
constexpr uint8_t kNullsLast = 180;

// Join types after kJoinType.
constexpr uint8_t kInner = 0;
// These small values mean a join only right after kJoinType; 2 is also kBegin.
constexpr uint8_t kLeft = 1;
constexpr uint8_t kRight = 2;
constexpr uint8_t kFull = 3;

}  // namespace blr
