// The system relations of the catalogue, field by field in stored order.
// Fields without a member are part of the layout but not read.
#include "catalogue/system_relation.h"
#include "records/field_type.h"

namespace {

// The builders below turn one line of a relation table into a SystemField. Values go in by
// position: name, kind, width rule, fixed length, blob subtype, member. The zeros for length and
// subtype are there only to reach the member slot. Row and T are deduced from the member pointer,
// so the call names no type, and a member type that SystemField can't take fails to compile.
template <typename Row, typename T>
SystemField<Row> Smallint(const char* name, T Row::*member) {
  return {name, Kind::kSmallint, Width::kFixed, 0, 0, member};
}
// Without a member pointer the arguments don't reveal Row, so callers have to write
// Smallint<R>(...). The braces stop after the kind, which leaves the remaining values to the
// defaults of SystemField. Integer, Char, FixedChar, Varchar and Blob come in the same pair.
template <typename Row>
SystemField<Row> Smallint(const char* name) {
  return {name, Kind::kSmallint};
}
template <typename Row, typename T>
SystemField<Row> Integer(const char* name, T Row::*member) {
  return {name, Kind::kInteger, Width::kFixed, 0, 0, member};
}
template <typename Row>
SystemField<Row> Integer(const char* name) {
  return {name, Kind::kInteger};
}
// The caller passes the kind because the fields built this way, the trigger type and the
// transaction id, have no single stored type. ShapeOf picks 64 bits or a narrower integer by ODS
// version.
template <typename Row, typename T>
SystemField<Row> Wide(const char* name, Kind kind, T Row::*member) {
  return {name, kind, Width::kFixed, 0, 0, member};
}
template <typename Row>
SystemField<Row> Other(const char* name, Kind kind) {
  return {name, kind};
}
// Stores a width rule instead of a byte count, since each table is built once and serves every ODS
// version. WidthOf resolves it later, so the same kName entry can come out as 31, 67 or 252 bytes.
template <typename Row>
SystemField<Row> Char(const char* name, Width width, std::string Row::*member) {
  return {name, Kind::kChar, width, 0, 0, member};
}
template <typename Row>
SystemField<Row> Char(const char* name, Width width) {
  return {name, Kind::kChar, width};
}
// For text whose length doesn't depend on the version: with Width::kFixed, WidthOf hands this
// length straight back, so 6 stays 6. A metadata name must not be built this way, or it would keep
// its old width on Firebird 4.
template <typename Row>
SystemField<Row> FixedChar(const char* name, uint16_t length, std::string Row::*member) {
  return {name, Kind::kChar, Width::kFixed, length, 0, member};
}
template <typename Row>
SystemField<Row> FixedChar(const char* name, uint16_t length) {
  return {name, Kind::kChar, Width::kFixed, length};
}
template <typename Row>
SystemField<Row> Varchar(const char* name, Width width, std::string Row::*member) {
  return {name, Kind::kVarchar, width, 0, 0, member};
}
template <typename Row>
SystemField<Row> Varchar(const char* name, Width width) {
  return {name, Kind::kVarchar, width};
}
// The subtype comes after the length, hence the 0 in between. ShapeOf copies it unchanged into the
// layout. In the tables source texts carry 1 and BLR carries 2.
template <typename Row>
SystemField<Row> Blob(const char* name, int16_t subType, BlobField Row::*member) {
  return {name, Kind::kBlob, Width::kFixed, 0, subType, member};
}
template <typename Row>
SystemField<Row> Blob(const char* name, int16_t subType) {
  return {name, Kind::kBlob, Width::kFixed, 0, subType};
}
// Gives a name and a member but no stored type: ShapeOf leaves type and length of such a field as
// LayoutField starts them. In tables that mix both sorts, these entries come after those with a
// definite kind and so don't shift their positions.
template <typename Row, typename T>
SystemField<Row> FromCatalogue(const char* name, T Row::*member) {
  return {name, Kind::kFromCatalogue, Width::kFixed, 0, 0, member};
}

// Firebird 4 keeps metadata names of 63 characters in UTF-8, four bytes
// each, and context names of 255 characters the same way.
constexpr uint16_t kUtf8NameCharacters = 63;
// Layout lengths are bytes, so WidthOf multiplies by this factor. MetadataNameLength counts
// characters and leaves it out.
constexpr uint16_t kUtf8BytesPerCharacter = 4;

// The product is tested together with the number because InterBase counts its ODS versions
// separately: an InterBase ODS of 13 or more doesn't mean Firebird's UTF-8 names.
bool HasUtf8Names(const OdsVersion& ods) { return ods.IsFirebird() && ods.AtLeast(13); }

// Resolves a width rule to bytes for one ODS version. The parameter fixed matters only for kFixed.
// The kind of the field isn't known here, so a CHAR and a VARCHAR with the same rule get the same
// number.
uint16_t WidthOf(Width width, uint16_t fixed, const OdsVersion& ods) {
  const bool firebird = ods.IsFirebird();
  const bool ods112 = firebird && ods.AtLeast(11, 2);
  const bool utf8 = HasUtf8Names(ods);
  // Worked out before the switch because kName, kContextName and kEntryPoint all use it. Firebird
  // from ODS 13 gets 63 * 4 = 252 bytes, InterBase with wide names gets 67, the rest 31.
  const uint16_t name = utf8 ? kUtf8NameCharacters * kUtf8BytesPerCharacter : ods.HasWideInterBaseNames() ? 67 : 31;
  switch (width) {
    case Width::kFixed: return fixed;
    case Width::kName: return name;
    // The minor version decides: Firebird ODS 11.1 gives 125 and 11.2 gives 127. InterBase stays
    // at 125 whatever its number, since ods112 is false for it.
    case Width::kEditString: return ods112 ? 127 : 125;
    // Shares the result of the next label. If the two widths ever differ, splitting the labels is
    // enough and the tables can stay as they are.
    case Width::kExternalFile:
    case Width::kFileName: return ods112 ? 255 : 253;
    // The conditional nests to the right, so 11.2 has to be tested before plain 11. Firebird 11.2
    // gives 1023, 11.0 and 11.1 give 1021, older Firebird and InterBase give 78. In the reverse
    // order 11.2 would stop at 1021.
    case Width::kMessage: return ods112 ? 1023 : firebird && ods.AtLeast(11) ? 1021 : 78;
    // Firebird ODS 13 gives 255 * 4 = 1020, Firebird from 11.2 up to ODS 12 gives 255, and the
    // rest use the metadata name width. utf8 must be tested first because ods112 is true for those
    // versions too.
    case Width::kContextName: return utf8 ? 255 * kUtf8BytesPerCharacter : ods112 ? 255 : name;
    // Before Firebird 3 an entry point is as wide as a metadata name: 31, or 67 for InterBase with
    // wide names.
    case Width::kEntryPoint: return ods.IsFirebird3OrLater() ? 255 : name;
  }
  // Every label above returns, so this is reached only by a value without a case, and it gives the
  // function a result on that path too.
  return fixed;
}

}  // namespace

// Turns the version-free description of a field into its stored shape for one ODS version. It is
// visible outside this file, while WidthOf is reached only through here and through
// MetadataNameLength.
LayoutField ShapeOf(const char* name, Kind kind, Width width, uint16_t length, int16_t subType, const OdsVersion& ods) {
  LayoutField field;
  field.name = name;
  field.subType = subType;
  const bool firebird3 = ods.IsFirebird3OrLater();
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new kind that would otherwise leave without a type.
  switch (kind) {
    case Kind::kSmallint: field.fieldType = field_type::kSmallint; break;
    case Kind::kInteger: field.fieldType = field_type::kInteger; break;
    case Kind::kBigint: field.fieldType = field_type::kInt64; break;
    case Kind::kDouble: field.fieldType = field_type::kDouble; break;
    case Kind::kTimestamp: field.fieldType = field_type::kTimestamp; break;
    case Kind::kChar: field.fieldType = field_type::kChar; break;
    case Kind::kVarchar: field.fieldType = field_type::kVarchar; break;
    case Kind::kBlob: field.fieldType = field_type::kBlob; break;
    // From Firebird 3 on the trigger type takes 64 bits, before that 16. Choosing the wrong one
    // would read a value of the wrong size.
    case Kind::kTriggerType: field.fieldType = firebird3 ? field_type::kInt64 : field_type::kSmallint; break;
    // The older type is 32 bits wide here, not 16 as for the trigger type, so the two kinds can't
    // share a case.
    case Kind::kTransactionId: field.fieldType = firebird3 ? field_type::kInt64 : field_type::kInteger; break;
    // Assigns nothing on purpose: the type isn't fixed by the ODS version, and the length test
    // below doesn't match this kind either.
    case Kind::kFromCatalogue: break;
  }
  // Only text needs a length from here, as the size of the numeric, timestamp and blob types
  // follows from the type. FixedChar with 11 gives 11, while Char with kName gives 252 on Firebird
  // 4.
  if (kind == Kind::kChar || kind == Kind::kVarchar) field.length = WidthOf(width, length, ods);
  return field;
}

// All the relation accessors from here on work alike. The function-local static is built on the
// first call, once even when threads race for it, and later calls return a reference to the same
// constant object, so callers can hold on to it while the program runs. No ODS version is passed
// in, because widths stay rules until ShapeOf resolves them.
const SystemRelation<CRdbPAGES>& RdbPages() {
  using R = CRdbPAGES;
  // The two numbers are the relation id and the first pointer page, as Summary reads them back.
  // For ids 1 to 31 the page is 2 * id + 4: id 2 gives 8 and id 31 gives 66. RDB$PAGES is the
  // exception, at page 3 where the formula would give 4.
  static const SystemRelation<R> relation{"RDB$PAGES", 0, 3,
      {Integer("RDB$PAGE_NUMBER", &R::RDB$PAGE_NUMBER),
       Smallint("RDB$RELATION_ID", &R::RDB$RELATION_ID),
       Integer("RDB$PAGE_SEQUENCE", &R::RDB$PAGE_SEQUENCE),
       Smallint("RDB$PAGE_TYPE", &R::RDB$PAGE_TYPE)}};
  return relation;
}

// Order counts, not names: the unread RDB$RELATION_ID holds the second place, which makes
// RDB$SECURITY_CLASS the third field. Without that entry each later one would sit a place too
// early.
const SystemRelation<CRdbDATABASE>& RdbDatabase() {
  using R = CRdbDATABASE;
  static const SystemRelation<R> relation{"RDB$DATABASE", 1, 6,
      {Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint<R>("RDB$RELATION_ID"),
       Char("RDB$SECURITY_CLASS", Width::kName, &R::RDB$SECURITY_CLASS),
       Char("RDB$CHARACTER_SET_NAME", Width::kName, &R::RDB$CHARACTER_SET_NAME),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// Read and unread fields alternate here, so an unread entry such as RDB$EXTERNAL_LENGTH must keep
// both its place and its kind. The expressions come in pairs, the BLR or value with subtype 2
// first and its source text with subtype 1 after it.
const SystemRelation<CRdbFIELDS>& RdbFields() {
  using R = CRdbFIELDS;
  static const SystemRelation<R> relation{"RDB$FIELDS", 2, 8,
      {Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Char<R>("RDB$QUERY_NAME", Width::kName),
       Blob("RDB$VALIDATION_BLR", 2, &R::RDB$VALIDATION_BLR),
       Blob("RDB$VALIDATION_SOURCE", 1, &R::RDB$VALIDATION_SOURCE),
       Blob("RDB$COMPUTED_BLR", 2, &R::RDB$COMPUTED_BLR),
       Blob("RDB$COMPUTED_SOURCE", 1, &R::RDB$COMPUTED_SOURCE),
       Blob("RDB$DEFAULT_VALUE", 2, &R::RDB$DEFAULT_VALUE),
       Blob("RDB$DEFAULT_SOURCE", 1, &R::RDB$DEFAULT_SOURCE),
       Smallint("RDB$FIELD_LENGTH", &R::RDB$FIELD_LENGTH),
       Smallint("RDB$FIELD_SCALE", &R::RDB$FIELD_SCALE),
       Smallint("RDB$FIELD_TYPE", &R::RDB$FIELD_TYPE),
       Smallint("RDB$FIELD_SUB_TYPE", &R::RDB$FIELD_SUB_TYPE),
       Blob<R>("RDB$MISSING_VALUE", 2),
       Blob<R>("RDB$MISSING_SOURCE", 1),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Integer("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       Blob<R>("RDB$QUERY_HEADER", 1),
       Smallint("RDB$SEGMENT_LENGTH", &R::RDB$SEGMENT_LENGTH),
       Varchar<R>("RDB$EDIT_STRING", Width::kEditString),
       Smallint<R>("RDB$EXTERNAL_LENGTH"),
       Smallint<R>("RDB$EXTERNAL_SCALE"),
       Smallint<R>("RDB$EXTERNAL_TYPE"),
       Smallint("RDB$DIMENSIONS", &R::RDB$DIMENSIONS),
       Smallint("RDB$NULL_FLAG", &R::RDB$NULL_FLAG),
       Smallint("RDB$CHARACTER_LENGTH", &R::RDB$CHARACTER_LENGTH),
       Smallint("RDB$COLLATION_ID", &R::RDB$COLLATION_ID),
       Smallint("RDB$CHARACTER_SET_ID", &R::RDB$CHARACTER_SET_ID),
       Smallint("RDB$FIELD_PRECISION", &R::RDB$FIELD_PRECISION)}};
  return relation;
}

// An index over several columns has one row for each. RDB$INDEX_NAME leads back to RdbIndices, and
// RDB$FIELD_POSITION gives the column order, which the order of the rows doesn't guarantee.
const SystemRelation<CRdbINDEX_SEGMENTS>& RdbIndexSegments() {
  using R = CRdbINDEX_SEGMENTS;
  static const SystemRelation<R> relation{"RDB$INDEX_SEGMENTS", 3, 10,
      {Char("RDB$INDEX_NAME", Width::kName, &R::RDB$INDEX_NAME),
       Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Smallint("RDB$FIELD_POSITION", &R::RDB$FIELD_POSITION)}};
  return relation;
}

// The expression of an index is a pair of blobs with known subtypes, while the condition pair at
// the end has no shape of its own here. RDB$STATISTICS is listed as a double although no member
// takes it, so that the fields after it keep their places.
const SystemRelation<CRdbINDICES>& RdbIndices() {
  using R = CRdbINDICES;
  static const SystemRelation<R> relation{"RDB$INDICES", 4, 12,
      {Char("RDB$INDEX_NAME", Width::kName, &R::RDB$INDEX_NAME),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Smallint<R>("RDB$INDEX_ID"),
       Smallint("RDB$UNIQUE_FLAG", &R::RDB$UNIQUE_FLAG),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint("RDB$SEGMENT_COUNT", &R::RDB$SEGMENT_COUNT),
       Smallint("RDB$INDEX_INACTIVE", &R::RDB$INDEX_INACTIVE),
       Smallint("RDB$INDEX_TYPE", &R::RDB$INDEX_TYPE),
       Char("RDB$FOREIGN_KEY", Width::kName, &R::RDB$FOREIGN_KEY),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       Blob("RDB$EXPRESSION_BLR", 2, &R::RDB$EXPRESSION_BLR),
       Blob("RDB$EXPRESSION_SOURCE", 1, &R::RDB$EXPRESSION_SOURCE),
       Other<R>("RDB$STATISTICS", Kind::kDouble),
       FromCatalogue("RDB$CONDITION_BLR", &R::RDB$CONDITION_BLR),
       FromCatalogue("RDB$CONDITION_SOURCE", &R::RDB$CONDITION_SOURCE)}};
  return relation;
}

// RDB$FIELD_SOURCE names the row of RdbFields that holds the column's type. RDB$DEFAULT_VALUE and
// RDB$DEFAULT_SOURCE aren't neighbours as they are in RdbFields, so the order can't be copied from
// there.
const SystemRelation<CRdbRELATION_FIELDS>& RdbRelationFields() {
  using R = CRdbRELATION_FIELDS;
  static const SystemRelation<R> relation{"RDB$RELATION_FIELDS", 5, 14,
      {Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Char("RDB$FIELD_SOURCE", Width::kName, &R::RDB$FIELD_SOURCE),
       Char<R>("RDB$QUERY_NAME", Width::kName),
       Char("RDB$BASE_FIELD", Width::kName, &R::RDB$BASE_FIELD),
       Varchar<R>("RDB$EDIT_STRING", Width::kEditString),
       Smallint("RDB$FIELD_POSITION", &R::RDB$FIELD_POSITION),
       Blob<R>("RDB$QUERY_HEADER", 1),
       Smallint<R>("RDB$UPDATE_FLAG"),
       Smallint("RDB$FIELD_ID", &R::RDB$FIELD_ID),
       Smallint("RDB$VIEW_CONTEXT", &R::RDB$VIEW_CONTEXT),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Blob("RDB$DEFAULT_VALUE", 2, &R::RDB$DEFAULT_VALUE),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       Char<R>("RDB$SECURITY_CLASS", Width::kName),
       Char<R>("RDB$COMPLEX_NAME", Width::kName),
       Smallint("RDB$NULL_FLAG", &R::RDB$NULL_FLAG),
       Blob("RDB$DEFAULT_SOURCE", 1, &R::RDB$DEFAULT_SOURCE),
       Smallint("RDB$COLLATION_ID", &R::RDB$COLLATION_ID),
       FromCatalogue("RDB$GENERATOR_NAME", &R::RDB$GENERATOR_NAME),
       FromCatalogue("RDB$IDENTITY_TYPE", &R::RDB$IDENTITY_TYPE)}};
  return relation;
}

// The name comes only in ninth place, after the view blobs and the numeric fields. RDB$FORMAT is
// the number to look up in RdbFormats together with RDB$RELATION_ID.
const SystemRelation<CRdbRELATIONS>& RdbRelations() {
  using R = CRdbRELATIONS;
  static const SystemRelation<R> relation{"RDB$RELATIONS", 6, 16,
      {Blob("RDB$VIEW_BLR", 2, &R::RDB$VIEW_BLR),
       Blob("RDB$VIEW_SOURCE", 1, &R::RDB$VIEW_SOURCE),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint("RDB$RELATION_ID", &R::RDB$RELATION_ID),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       Smallint<R>("RDB$DBKEY_LENGTH"),
       Smallint("RDB$FORMAT", &R::RDB$FORMAT),
       Smallint("RDB$FIELD_ID", &R::RDB$FIELD_ID),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Char<R>("RDB$SECURITY_CLASS", Width::kName),
       Varchar<R>("RDB$EXTERNAL_FILE", Width::kExternalFile),
       Blob<R>("RDB$RUNTIME", 2),
       Blob<R>("RDB$EXTERNAL_DESCRIPTION", 1),
       Char("RDB$OWNER_NAME", Width::kName, &R::RDB$OWNER_NAME),
       Char<R>("RDB$DEFAULT_CLASS", Width::kName),
       Smallint("RDB$FLAGS", &R::RDB$FLAGS),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// The only user of kContextName. It needs a rule apart from kName because on Firebird 11.2 to 12 a
// context name takes 255 bytes while a metadata name still takes 31.
const SystemRelation<CRdbVIEW_RELATIONS>& RdbViewRelations() {
  using R = CRdbVIEW_RELATIONS;
  static const SystemRelation<R> relation{"RDB$VIEW_RELATIONS", 7, 18,
      {Char("RDB$VIEW_NAME", Width::kName, &R::RDB$VIEW_NAME),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Smallint("RDB$VIEW_CONTEXT", &R::RDB$VIEW_CONTEXT),
       Char<R>("RDB$CONTEXT_NAME", Width::kContextName)}};
  return relation;
}

// Records keep the format number they were written with, so a relation altered over time has
// several rows here. RDB$RELATION_ID and RDB$FORMAT together identify one.
const SystemRelation<CRdbFORMATS>& RdbFormats() {
  using R = CRdbFORMATS;
  static const SystemRelation<R> relation{"RDB$FORMATS", 8, 20,
      {Smallint("RDB$RELATION_ID", &R::RDB$RELATION_ID),
       Smallint("RDB$FORMAT", &R::RDB$FORMAT),
       Blob("RDB$DESCRIPTOR", 6, &R::RDB$DESCRIPTOR)}};
  return relation;
}

// Only the class name reaches a member. The ACL and the description are listed for the layout
// alone.
const SystemRelation<CRdbSECURITY_CLASSES>& RdbSecurityClasses() {
  using R = CRdbSECURITY_CLASSES;
  static const SystemRelation<R> relation{"RDB$SECURITY_CLASSES", 9, 22,
      {Char("RDB$SECURITY_CLASS", Width::kName, &R::RDB$SECURITY_CLASS),
       Blob<R>("RDB$ACL", 3),
       Blob<R>("RDB$DESCRIPTION", 1)}};
  return relation;
}

// Secondary database files and shadow files share this relation, so RDB$FILE_SEQUENCE has to be
// read together with RDB$SHADOW_NUMBER.
const SystemRelation<CRdbFILES>& RdbFiles() {
  using R = CRdbFILES;
  static const SystemRelation<R> relation{"RDB$FILES", 10, 24,
      {Varchar("RDB$FILE_NAME", Width::kFileName, &R::RDB$FILE_NAME),
       Smallint("RDB$FILE_SEQUENCE", &R::RDB$FILE_SEQUENCE),
       Integer("RDB$FILE_START", &R::RDB$FILE_START),
       Integer("RDB$FILE_LENGTH", &R::RDB$FILE_LENGTH),
       Smallint<R>("RDB$FILE_FLAGS"),
       Smallint("RDB$SHADOW_NUMBER", &R::RDB$SHADOW_NUMBER)}};
  return relation;
}

// A code in RDB$TYPE has a meaning only together with RDB$FIELD_NAME, since the same number recurs
// for different fields.
const SystemRelation<CRdbTYPES>& RdbTypes() {
  using R = CRdbTYPES;
  static const SystemRelation<R> relation{"RDB$TYPES", 11, 26,
      {Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Smallint("RDB$TYPE", &R::RDB$TYPE),
       Char("RDB$TYPE_NAME", Width::kName, &R::RDB$TYPE_NAME),
       Blob<R>("RDB$DESCRIPTION", 1),
       Smallint<R>("RDB$SYSTEM_FLAG")}};
  return relation;
}

// RDB$TRIGGER_TYPE goes through Wide because its size changes with Firebird 3, while
// RDB$TRIGGER_SEQUENCE next to it stays 16 bits. RDB$ENTRYPOINT has no shape here, although
// RdbFunctions gives the field of that name a width rule.
const SystemRelation<CRdbTRIGGERS>& RdbTriggers() {
  using R = CRdbTRIGGERS;
  static const SystemRelation<R> relation{"RDB$TRIGGERS", 12, 28,
      {Char("RDB$TRIGGER_NAME", Width::kName, &R::RDB$TRIGGER_NAME),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Smallint("RDB$TRIGGER_SEQUENCE", &R::RDB$TRIGGER_SEQUENCE),
       Wide("RDB$TRIGGER_TYPE", Kind::kTriggerType, &R::RDB$TRIGGER_TYPE),
       Blob("RDB$TRIGGER_SOURCE", 1, &R::RDB$TRIGGER_SOURCE),
       Blob("RDB$TRIGGER_BLR", 2, &R::RDB$TRIGGER_BLR),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint("RDB$TRIGGER_INACTIVE", &R::RDB$TRIGGER_INACTIVE),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       Smallint("RDB$FLAGS", &R::RDB$FLAGS),
       FromCatalogue("RDB$ENGINE_NAME", &R::RDB$ENGINE_NAME),
       FromCatalogue("RDB$ENTRYPOINT", &R::RDB$ENTRYPOINT),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// RDB$FIELD_NAME isn't read, so an object that depends on two columns of one table yields two rows
// that look the same in the members. Names can belong to different sorts of object, which is what
// the two type fields settle.
const SystemRelation<CRdbDEPENDENCIES>& RdbDependencies() {
  using R = CRdbDEPENDENCIES;
  static const SystemRelation<R> relation{"RDB$DEPENDENCIES", 13, 30,
      {Char("RDB$DEPENDENT_NAME", Width::kName, &R::RDB$DEPENDENT_NAME),
       Char("RDB$DEPENDED_ON_NAME", Width::kName, &R::RDB$DEPENDED_ON_NAME),
       Char<R>("RDB$FIELD_NAME", Width::kName),
       Smallint("RDB$DEPENDENT_TYPE", &R::RDB$DEPENDENT_TYPE),
       Smallint("RDB$DEPENDED_ON_TYPE", &R::RDB$DEPENDED_ON_TYPE)}};
  return relation;
}

// RDB$ENTRYPOINT is a CHAR with its own rule: 255 bytes from Firebird 3 on, the metadata name
// width before. RDB$MODULE_NAME is a VARCHAR and follows the file name rule.
const SystemRelation<CRdbFUNCTIONS>& RdbFunctions() {
  using R = CRdbFUNCTIONS;
  static const SystemRelation<R> relation{"RDB$FUNCTIONS", 14, 32,
      {Char("RDB$FUNCTION_NAME", Width::kName, &R::RDB$FUNCTION_NAME),
       Smallint<R>("RDB$FUNCTION_TYPE"),
       Char<R>("RDB$QUERY_NAME", Width::kName),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Varchar("RDB$MODULE_NAME", Width::kFileName, &R::RDB$MODULE_NAME),
       Char("RDB$ENTRYPOINT", Width::kEntryPoint, &R::RDB$ENTRYPOINT),
       Smallint("RDB$RETURN_ARGUMENT", &R::RDB$RETURN_ARGUMENT),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$PACKAGE_NAME", &R::RDB$PACKAGE_NAME),
       FromCatalogue("RDB$FUNCTION_SOURCE", &R::RDB$FUNCTION_SOURCE),
       FromCatalogue("RDB$DETERMINISTIC_FLAG", &R::RDB$DETERMINISTIC_FLAG),
       FromCatalogue("RDB$ENGINE_NAME", &R::RDB$ENGINE_NAME),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// The first ten fields describe the argument in the row itself and have a definite kind. The last
// nine, from RDB$PACKAGE_NAME on, get neither type nor length from ShapeOf.
const SystemRelation<CRdbFUNCTION_ARGUMENTS>& RdbFunctionArguments() {
  using R = CRdbFUNCTION_ARGUMENTS;
  static const SystemRelation<R> relation{"RDB$FUNCTION_ARGUMENTS", 15, 34,
      {Char("RDB$FUNCTION_NAME", Width::kName, &R::RDB$FUNCTION_NAME),
       Smallint("RDB$ARGUMENT_POSITION", &R::RDB$ARGUMENT_POSITION),
       Smallint("RDB$MECHANISM", &R::RDB$MECHANISM),
       Smallint("RDB$FIELD_TYPE", &R::RDB$FIELD_TYPE),
       Smallint("RDB$FIELD_SCALE", &R::RDB$FIELD_SCALE),
       Smallint("RDB$FIELD_LENGTH", &R::RDB$FIELD_LENGTH),
       Smallint("RDB$FIELD_SUB_TYPE", &R::RDB$FIELD_SUB_TYPE),
       Smallint("RDB$CHARACTER_SET_ID", &R::RDB$CHARACTER_SET_ID),
       Smallint("RDB$FIELD_PRECISION", &R::RDB$FIELD_PRECISION),
       Smallint("RDB$CHARACTER_LENGTH", &R::RDB$CHARACTER_LENGTH),
       FromCatalogue("RDB$PACKAGE_NAME", &R::RDB$PACKAGE_NAME),
       FromCatalogue("RDB$ARGUMENT_NAME", &R::RDB$ARGUMENT_NAME),
       FromCatalogue("RDB$FIELD_SOURCE", &R::RDB$FIELD_SOURCE),
       FromCatalogue("RDB$DEFAULT_SOURCE", &R::RDB$DEFAULT_SOURCE),
       FromCatalogue("RDB$NULL_FLAG", &R::RDB$NULL_FLAG),
       FromCatalogue("RDB$ARGUMENT_MECHANISM", &R::RDB$ARGUMENT_MECHANISM),
       FromCatalogue("RDB$FIELD_NAME", &R::RDB$FIELD_NAME),
       FromCatalogue("RDB$RELATION_NAME", &R::RDB$RELATION_NAME),
       FromCatalogue("RDB$DESCRIPTION", &R::RDB$DESCRIPTION)}};
  return relation;
}

// Module name and entry point use the same width rules as in RdbFunctions, so a change in WidthOf
// reaches both relations.
const SystemRelation<CRdbFILTERS>& RdbFilters() {
  using R = CRdbFILTERS;
  static const SystemRelation<R> relation{"RDB$FILTERS", 16, 36,
      {Char("RDB$FUNCTION_NAME", Width::kName, &R::RDB$FUNCTION_NAME),
       Blob<R>("RDB$DESCRIPTION", 1),
       Varchar("RDB$MODULE_NAME", Width::kFileName, &R::RDB$MODULE_NAME),
       Char("RDB$ENTRYPOINT", Width::kEntryPoint, &R::RDB$ENTRYPOINT),
       Smallint("RDB$INPUT_SUB_TYPE", &R::RDB$INPUT_SUB_TYPE),
       Smallint("RDB$OUTPUT_SUB_TYPE", &R::RDB$OUTPUT_SUB_TYPE),
       Smallint<R>("RDB$SYSTEM_FLAG")}};
  return relation;
}

// RDB$MESSAGE shares kMessage with RdbExceptions: 78 bytes before Firebird ODS 11, then 1021, and
// 1023 from 11.2.
const SystemRelation<CRdbTRIGGER_MESSAGES>& RdbTriggerMessages() {
  using R = CRdbTRIGGER_MESSAGES;
  static const SystemRelation<R> relation{"RDB$TRIGGER_MESSAGES", 17, 38,
      {Char("RDB$TRIGGER_NAME", Width::kName, &R::RDB$TRIGGER_NAME),
       Smallint("RDB$MESSAGE_NUMBER", &R::RDB$MESSAGE_NUMBER),
       Varchar("RDB$MESSAGE", Width::kMessage, &R::RDB$MESSAGE)}};
  return relation;
}

// RDB$PRIVILEGE is 6 bytes in every version, unlike the names around it. A grantee or object name
// is complete only with RDB$USER_TYPE or RDB$OBJECT_TYPE, as names of different sorts may
// coincide.
const SystemRelation<CRdbUSER_PRIVILEGES>& RdbUserPrivileges() {
  using R = CRdbUSER_PRIVILEGES;
  static const SystemRelation<R> relation{"RDB$USER_PRIVILEGES", 18, 40,
      {Char("RDB$USER", Width::kName, &R::RDB$USER),
       Char("RDB$GRANTOR", Width::kName, &R::RDB$GRANTOR),
       FixedChar("RDB$PRIVILEGE", 6, &R::RDB$PRIVILEGE),
       Smallint("RDB$GRANT_OPTION", &R::RDB$GRANT_OPTION),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Smallint("RDB$USER_TYPE", &R::RDB$USER_TYPE),
       Smallint("RDB$OBJECT_TYPE", &R::RDB$OBJECT_TYPE)}};
  return relation;
}

// The transaction id goes through Wide: 32 bits before Firebird 3 and 64 from then on. The
// timestamp and the description are listed but have no member.
const SystemRelation<CRdbTRANSACTIONS>& RdbTransactions() {
  using R = CRdbTRANSACTIONS;
  static const SystemRelation<R> relation{"RDB$TRANSACTIONS", 19, 42,
      {Wide("RDB$TRANSACTION_ID", Kind::kTransactionId, &R::RDB$TRANSACTION_ID),
       Smallint("RDB$TRANSACTION_STATE", &R::RDB$TRANSACTION_STATE),
       Other<R>("RDB$TIMESTAMP", Kind::kTimestamp),
       Blob<R>("RDB$TRANSACTION_DESCRIPTION", 7)}};
  return relation;
}

// A row describes a generator but doesn't hold its current value, which the engine keeps on
// generator pages under RDB$GENERATOR_ID.
const SystemRelation<CRdbGENERATORS>& RdbGenerators() {
  using R = CRdbGENERATORS;
  static const SystemRelation<R> relation{"RDB$GENERATORS", 20, 44,
      {Char("RDB$GENERATOR_NAME", Width::kName, &R::RDB$GENERATOR_NAME),
       Smallint("RDB$GENERATOR_ID", &R::RDB$GENERATOR_ID),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$DESCRIPTION", &R::RDB$DESCRIPTION),
       FromCatalogue("RDB$INITIAL_VALUE", &R::RDB$INITIAL_VALUE),
       FromCatalogue("RDB$GENERATOR_INCREMENT", &R::RDB$GENERATOR_INCREMENT)}};
  return relation;
}

// An array has one row for each dimension. Bounds of [1:3, 0:9] give two rows, one with 1 and 3
// and one with 0 and 9.
const SystemRelation<CRdbFIELD_DIMENSIONS>& RdbFieldDimensions() {
  using R = CRdbFIELD_DIMENSIONS;
  static const SystemRelation<R> relation{"RDB$FIELD_DIMENSIONS", 21, 46,
      {Char("RDB$FIELD_NAME", Width::kName, &R::RDB$FIELD_NAME),
       Smallint("RDB$DIMENSION", &R::RDB$DIMENSION),
       Integer("RDB$LOWER_BOUND", &R::RDB$LOWER_BOUND),
       Integer("RDB$UPPER_BOUND", &R::RDB$UPPER_BOUND)}};
  return relation;
}

// The constraint type is a keyword, not a name, so its 11 bytes don't grow with the ODS version.
// PRIMARY KEY and FOREIGN KEY fill them exactly.
const SystemRelation<CRdbRELATION_CONSTRAINTS>& RdbRelationConstraints() {
  using R = CRdbRELATION_CONSTRAINTS;
  static const SystemRelation<R> relation{"RDB$RELATION_CONSTRAINTS", 22, 48,
      {Char("RDB$CONSTRAINT_NAME", Width::kName, &R::RDB$CONSTRAINT_NAME),
       FixedChar("RDB$CONSTRAINT_TYPE", 11, &R::RDB$CONSTRAINT_TYPE),
       Char("RDB$RELATION_NAME", Width::kName, &R::RDB$RELATION_NAME),
       FixedChar<R>("RDB$DEFERRABLE", 3),
       FixedChar<R>("RDB$INITIALLY_DEFERRED", 3),
       Char("RDB$INDEX_NAME", Width::kName, &R::RDB$INDEX_NAME)}};
  return relation;
}

// RDB$CONST_NAME_UQ names the primary key or unique constraint that is referred to, so both names
// lead to rows of RdbRelationConstraints. The rules are fixed at 11 bytes, the length of SET
// DEFAULT.
const SystemRelation<CRdbREF_CONSTRAINTS>& RdbRefConstraints() {
  using R = CRdbREF_CONSTRAINTS;
  static const SystemRelation<R> relation{"RDB$REF_CONSTRAINTS", 23, 50,
      {Char("RDB$CONSTRAINT_NAME", Width::kName, &R::RDB$CONSTRAINT_NAME),
       Char("RDB$CONST_NAME_UQ", Width::kName, &R::RDB$CONST_NAME_UQ),
       FixedChar<R>("RDB$MATCH_OPTION", 7),
       FixedChar("RDB$UPDATE_RULE", 11, &R::RDB$UPDATE_RULE),
       FixedChar("RDB$DELETE_RULE", 11, &R::RDB$DELETE_RULE)}};
  return relation;
}

// RDB$CONSTRAINT_NAME isn't unique here, since a check constraint is carried out by several
// triggers. For a NOT NULL constraint RDB$TRIGGER_NAME holds the name of the column instead.
const SystemRelation<CRdbCHECK_CONSTRAINTS>& RdbCheckConstraints() {
  using R = CRdbCHECK_CONSTRAINTS;
  static const SystemRelation<R> relation{"RDB$CHECK_CONSTRAINTS", 24, 52,
      {Char("RDB$CONSTRAINT_NAME", Width::kName, &R::RDB$CONSTRAINT_NAME),
       Char("RDB$TRIGGER_NAME", Width::kName, &R::RDB$TRIGGER_NAME)}};
  return relation;
}

// Only the file name has a member. The five entries after it complete the layout.
const SystemRelation<CRdbLOG_FILES>& RdbLogFiles() {
  using R = CRdbLOG_FILES;
  static const SystemRelation<R> relation{"RDB$LOG_FILES", 25, 54,
      {Varchar("RDB$FILE_NAME", Width::kFileName, &R::RDB$FILE_NAME),
       Smallint<R>("RDB$FILE_SEQUENCE"),
       Integer<R>("RDB$FILE_LENGTH"),
       Smallint<R>("RDB$FILE_PARTITIONS"),
       Integer<R>("RDB$FILE_P_OFFSET"),
       Smallint<R>("RDB$FILE_FLAGS")}};
  return relation;
}

// The source is read but the BLR isn't, so RDB$PROCEDURE_BLR has no member. The four fields at the
// end, from RDB$PACKAGE_NAME on, have no shape here.
const SystemRelation<CRdbPROCEDURES>& RdbProcedures() {
  using R = CRdbPROCEDURES;
  static const SystemRelation<R> relation{"RDB$PROCEDURES", 26, 56,
      {Char("RDB$PROCEDURE_NAME", Width::kName, &R::RDB$PROCEDURE_NAME),
       Smallint("RDB$PROCEDURE_ID", &R::RDB$PROCEDURE_ID),
       Smallint("RDB$PROCEDURE_INPUTS", &R::RDB$PROCEDURE_INPUTS),
       Smallint("RDB$PROCEDURE_OUTPUTS", &R::RDB$PROCEDURE_OUTPUTS),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Blob("RDB$PROCEDURE_SOURCE", 1, &R::RDB$PROCEDURE_SOURCE),
       Blob<R>("RDB$PROCEDURE_BLR", 2),
       Char<R>("RDB$SECURITY_CLASS", Width::kName),
       Char("RDB$OWNER_NAME", Width::kName, &R::RDB$OWNER_NAME),
       Blob<R>("RDB$RUNTIME", 5),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$PACKAGE_NAME", &R::RDB$PACKAGE_NAME),
       FromCatalogue("RDB$ENGINE_NAME", &R::RDB$ENGINE_NAME),
       FromCatalogue("RDB$ENTRYPOINT", &R::RDB$ENTRYPOINT),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// Inputs and outputs are numbered separately, so RDB$PARAMETER_NUMBER orders them only within one
// RDB$PARAMETER_TYPE. RDB$FIELD_SOURCE leads to the type in RdbFields.
const SystemRelation<CRdbPROCEDURE_PARAMETERS>& RdbProcedureParameters() {
  using R = CRdbPROCEDURE_PARAMETERS;
  static const SystemRelation<R> relation{"RDB$PROCEDURE_PARAMETERS", 27, 58,
      {Char("RDB$PARAMETER_NAME", Width::kName, &R::RDB$PARAMETER_NAME),
       Char("RDB$PROCEDURE_NAME", Width::kName, &R::RDB$PROCEDURE_NAME),
       Smallint("RDB$PARAMETER_NUMBER", &R::RDB$PARAMETER_NUMBER),
       Smallint("RDB$PARAMETER_TYPE", &R::RDB$PARAMETER_TYPE),
       Char("RDB$FIELD_SOURCE", Width::kName, &R::RDB$FIELD_SOURCE),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$DEFAULT_SOURCE", &R::RDB$DEFAULT_SOURCE),
       FromCatalogue("RDB$NULL_FLAG", &R::RDB$NULL_FLAG),
       FromCatalogue("RDB$PARAMETER_MECHANISM", &R::RDB$PARAMETER_MECHANISM),
       FromCatalogue("RDB$FIELD_NAME", &R::RDB$FIELD_NAME),
       FromCatalogue("RDB$RELATION_NAME", &R::RDB$RELATION_NAME),
       FromCatalogue("RDB$PACKAGE_NAME", &R::RDB$PACKAGE_NAME)}};
  return relation;
}

// RDB$BYTES_PER_CHARACTER comes last, behind three unread fields. It converts between bytes and
// characters: 40 bytes at 4 per character hold 10.
const SystemRelation<CRdbCHARACTER_SETS>& RdbCharacterSets() {
  using R = CRdbCHARACTER_SETS;
  static const SystemRelation<R> relation{"RDB$CHARACTER_SETS", 28, 60,
      {Char("RDB$CHARACTER_SET_NAME", Width::kName, &R::RDB$CHARACTER_SET_NAME),
       Char<R>("RDB$FORM_OF_USE", Width::kName),
       Integer<R>("RDB$NUMBER_OF_CHARACTERS"),
       Char("RDB$DEFAULT_COLLATE_NAME", Width::kName, &R::RDB$DEFAULT_COLLATE_NAME),
       Smallint("RDB$CHARACTER_SET_ID", &R::RDB$CHARACTER_SET_ID),
       Smallint<R>("RDB$SYSTEM_FLAG"),
       Blob<R>("RDB$DESCRIPTION", 1),
       Char<R>("RDB$FUNCTION_NAME", Width::kName),
       Smallint("RDB$BYTES_PER_CHARACTER", &R::RDB$BYTES_PER_CHARACTER)}};
  return relation;
}

// Collation ids are counted within a character set, so RDB$COLLATION_ID identifies a row only
// together with RDB$CHARACTER_SET_ID.
const SystemRelation<CRdbCOLLATIONS>& RdbCollations() {
  using R = CRdbCOLLATIONS;
  static const SystemRelation<R> relation{"RDB$COLLATIONS", 29, 62,
      {Char("RDB$COLLATION_NAME", Width::kName, &R::RDB$COLLATION_NAME),
       Smallint("RDB$COLLATION_ID", &R::RDB$COLLATION_ID),
       Smallint("RDB$CHARACTER_SET_ID", &R::RDB$CHARACTER_SET_ID),
       Smallint<R>("RDB$COLLATION_ATTRIBUTES"),
       Smallint<R>("RDB$SYSTEM_FLAG"),
       Blob<R>("RDB$DESCRIPTION", 1),
       Char<R>("RDB$FUNCTION_NAME", Width::kName)}};
  return relation;
}

// The exception number is 32 bits wide, unlike most object ids in these tables, which are 16.
const SystemRelation<CRdbEXCEPTIONS>& RdbExceptions() {
  using R = CRdbEXCEPTIONS;
  static const SystemRelation<R> relation{"RDB$EXCEPTIONS", 30, 64,
      {Char("RDB$EXCEPTION_NAME", Width::kName, &R::RDB$EXCEPTION_NAME),
       Integer("RDB$EXCEPTION_NUMBER", &R::RDB$EXCEPTION_NUMBER),
       Varchar("RDB$MESSAGE", Width::kMessage, &R::RDB$MESSAGE),
       Blob("RDB$DESCRIPTION", 1, &R::RDB$DESCRIPTION),
       Smallint("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG)}};
  return relation;
}

// Has the highest id that BuiltInRelationOf answers, 31. The two name fields have a definite
// shape, the two after them don't.
const SystemRelation<CRdbROLES>& RdbRoles() {
  using R = CRdbROLES;
  static const SystemRelation<R> relation{"RDB$ROLES", 31, 66,
      {Char("RDB$ROLE_NAME", Width::kName, &R::RDB$ROLE_NAME),
       Char("RDB$OWNER_NAME", Width::kName, &R::RDB$OWNER_NAME),
       FromCatalogue("RDB$DESCRIPTION", &R::RDB$DESCRIPTION),
       FromCatalogue("RDB$SYSTEM_PRIVILEGES", &R::RDB$SYSTEM_PRIVILEGES)}};
  return relation;
}

// Both numbers are 0 and no case of BuiltInRelationOf returns this relation. Id 0 there means
// RDB$PAGES, so the relationId of this object must not be used for a lookup. None of its fields
// has a kind that gives ShapeOf a type.
const SystemRelation<CRdbPACKAGES>& RdbPackages() {
  using R = CRdbPACKAGES;
  static const SystemRelation<R> relation{"RDB$PACKAGES", 0, 0,
      {FromCatalogue("RDB$PACKAGE_NAME", &R::RDB$PACKAGE_NAME),
       FromCatalogue("RDB$PACKAGE_HEADER_SOURCE", &R::RDB$PACKAGE_HEADER_SOURCE),
       FromCatalogue("RDB$PACKAGE_BODY_SOURCE", &R::RDB$PACKAGE_BODY_SOURCE),
       FromCatalogue("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$DESCRIPTION", &R::RDB$DESCRIPTION),
       FromCatalogue("RDB$SQL_SECURITY", &R::RDB$SQL_SECURITY)}};
  return relation;
}

// As with RdbPackages, the zeros don't locate the relation, and this table contributes just the
// field names and the members they fill.
const SystemRelation<CRdbAUTH_MAPPING>& RdbAuthMapping() {
  using R = CRdbAUTH_MAPPING;
  static const SystemRelation<R> relation{"RDB$AUTH_MAPPING", 0, 0,
      {FromCatalogue("RDB$MAP_NAME", &R::RDB$MAP_NAME),
       FromCatalogue("RDB$MAP_USING", &R::RDB$MAP_USING),
       FromCatalogue("RDB$MAP_PLUGIN", &R::RDB$MAP_PLUGIN),
       FromCatalogue("RDB$MAP_DB", &R::RDB$MAP_DB),
       FromCatalogue("RDB$MAP_FROM_TYPE", &R::RDB$MAP_FROM_TYPE),
       FromCatalogue("RDB$MAP_FROM", &R::RDB$MAP_FROM),
       FromCatalogue("RDB$MAP_TO_TYPE", &R::RDB$MAP_TO_TYPE),
       FromCatalogue("RDB$MAP_TO", &R::RDB$MAP_TO),
       FromCatalogue("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG)}};
  return relation;
}

// Built like RdbPackages, without a usable id or page. RDB$PUBLICATION_NAME is also the link to
// the rows of RdbPublicationTables.
const SystemRelation<CRdbPUBLICATIONS>& RdbPublications() {
  using R = CRdbPUBLICATIONS;
  static const SystemRelation<R> relation{"RDB$PUBLICATIONS", 0, 0,
      {FromCatalogue("RDB$PUBLICATION_NAME", &R::RDB$PUBLICATION_NAME),
       FromCatalogue("RDB$SYSTEM_FLAG", &R::RDB$SYSTEM_FLAG),
       FromCatalogue("RDB$ACTIVE_FLAG", &R::RDB$ACTIVE_FLAG)}};
  return relation;
}

// One row pairs a publication with one table, so neither name is unique by itself. The zeros have
// the same effect as in RdbPackages.
const SystemRelation<CRdbPUBLICATION_TABLES>& RdbPublicationTables() {
  using R = CRdbPUBLICATION_TABLES;
  static const SystemRelation<R> relation{"RDB$PUBLICATION_TABLES", 0, 0,
      {FromCatalogue("RDB$PUBLICATION_NAME", &R::RDB$PUBLICATION_NAME),
       FromCatalogue("RDB$TABLE_NAME", &R::RDB$TABLE_NAME)}};
  return relation;
}

namespace {

// Drops the row type: relations with different Row types all come out as a plain BuiltInRelation,
// which lets one switch return any of them. The ODS version enters here, as the layout differs
// between versions while name, id and page don't.
template <typename Row>
BuiltInRelation Summary(const SystemRelation<Row>& relation, const OdsVersion& ods) {
  return {relation.name, relation.relationId, relation.firstPointerPage, BuiltInLayout(relation, ods)};
}

}  // namespace

// Gives name, id, first pointer page and layout of a relation from its id alone. The shared table
// is built once, but the summary and its layout are made anew on each call, so a caller that needs
// them often should keep the result.
std::optional<BuiltInRelation> BuiltInRelationOf(uint16_t relationId, const OdsVersion& ods) {
  // Each label must equal the id in the table it calls, which the compiler can't check: case 12
  // belongs to RdbTriggers, whose table says 12. A new relation with a fixed id needs both its
  // table and a case here.
  switch (relationId) {
    case 0: return Summary(RdbPages(), ods);
    case 1: return Summary(RdbDatabase(), ods);
    case 2: return Summary(RdbFields(), ods);
    case 3: return Summary(RdbIndexSegments(), ods);
    case 4: return Summary(RdbIndices(), ods);
    case 5: return Summary(RdbRelationFields(), ods);
    case 6: return Summary(RdbRelations(), ods);
    case 7: return Summary(RdbViewRelations(), ods);
    case 8: return Summary(RdbFormats(), ods);
    case 9: return Summary(RdbSecurityClasses(), ods);
    case 10: return Summary(RdbFiles(), ods);
    case 11: return Summary(RdbTypes(), ods);
    case 12: return Summary(RdbTriggers(), ods);
    case 13: return Summary(RdbDependencies(), ods);
    case 14: return Summary(RdbFunctions(), ods);
    case 15: return Summary(RdbFunctionArguments(), ods);
    case 16: return Summary(RdbFilters(), ods);
    case 17: return Summary(RdbTriggerMessages(), ods);
    case 18: return Summary(RdbUserPrivileges(), ods);
    case 19: return Summary(RdbTransactions(), ods);
    case 20: return Summary(RdbGenerators(), ods);
    case 21: return Summary(RdbFieldDimensions(), ods);
    case 22: return Summary(RdbRelationConstraints(), ods);
    case 23: return Summary(RdbRefConstraints(), ods);
    case 24: return Summary(RdbCheckConstraints(), ods);
    case 25: return Summary(RdbLogFiles(), ods);
    case 26: return Summary(RdbProcedures(), ods);
    case 27: return Summary(RdbProcedureParameters(), ods);
    case 28: return Summary(RdbCharacterSets(), ods);
    case 29: return Summary(RdbCollations(), ods);
    case 30: return Summary(RdbExceptions(), ods);
    case 31: return Summary(RdbRoles(), ods);
    // An id from 32 up gives an empty optional, so callers have to test the result before using
    // it.
    default: return std::nullopt;
  }
}

// Counts characters, where the layout counts bytes: on Firebird 4 this gives 63 while a name field
// is 252 bytes wide. Using one for the other would be off by a factor of four.
uint16_t MetadataNameLength(const OdsVersion& ods) {
  // Outside UTF-8 the byte width serves as the character count, 67 or 31. The 0 is never returned,
  // because kName ignores the fixed length.
  return HasUtf8Names(ods) ? kUtf8NameCharacters : WidthOf(Width::kName, 0, ods);
}
