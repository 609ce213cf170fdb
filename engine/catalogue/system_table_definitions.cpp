// The record layouts of the 32 system relations as the engine knows them.
// Only the widths of a few fields change with the database's version.
#include "catalogue/system_tables.h"
#include "run/run_state.h"

namespace {

// Compared for equality with the version's type, not tested as a bit: a type that is 0x80 with
// other bits set does not count as Firebird in WidthsOf.
constexpr uint8_t kFirebirdFlag = 0x80;

// Each helper fills a BuiltInField in the order name, type, sub type, length in bytes. These three
// come before WidthsOf because it takes the addresses of two of them and names the third as well.
BuiltInField Smallint(const char* name) { return {name, field_type::kSmallint, 0, 2}; }
BuiltInField Integer(const char* name) { return {name, field_type::kInteger, 0, 4}; }
BuiltInField Bigint(const char* name) { return {name, field_type::kInt64, 0, 8}; }

// The widths and types that differ between versions, as each version's own
// catalogue describes its system relations.
struct Widths {
  // Bytes of an object name. Besides the name fields themselves, contextName and entryPoint fall
  // back to it where a version gives them no width of their own.
  uint16_t name;
  uint16_t editString;
  uint16_t externalFile;
  uint16_t fileName;
  // Shared by the texts of RDB$TRIGGER_MESSAGES and RDB$EXCEPTIONS, so a change here moves the
  // layout of both relations.
  uint16_t message;
  uint16_t contextName;
  uint16_t entryPoint;
  // A function rather than a width, because the type of the field changes along with its length.
  // The relation's list calls it with the field name, as it would call Smallint or Bigint
  // directly.
  BuiltInField (*triggerType)(const char*);
  BuiltInField (*transactionId)(const char*);
};

Widths WidthsOf(const OdsVersion& ods) {
  const bool firebird = ods.type == kFirebirdFlag;
  const bool ods11 = firebird && ods.major >= 11;
  // The minor counts only when the major is exactly 11. Version 12.0 must pass although its minor
  // is below 2, hence the separate test for a greater major.
  const bool ods112 = firebird && (ods.major > 11 || (ods.major == 11 && ods.minor >= 2));
  const bool ods12 = firebird && ods.major >= 12;
  // Starts with zero widths and null function pointers. A member added to Widths must also be
  // assigned below: a forgotten width gives a field of length 0, and a forgotten function is a
  // call through null.
  Widths w{};
  // The condition takes in the whole of the && expression: 67 needs both a type other than
  // Firebird and a major of 11 or more. Firebird gets 31 whatever its major, and so do other files
  // below 11.
  w.name = !firebird && ods.major >= 11 ? 67 : 31;
  w.editString = ods112 ? 127 : 125;
  w.externalFile = ods112 ? 255 : 253;
  w.fileName = ods112 ? 255 : 253;
  // Tested from the newest version down, since a file that satisfies ods112 also satisfies ods11.
  // Files that are not Firebird get 78 at any major, as both flags are false for them.
  w.message = ods112 ? 1023 : ods11 ? 1021 : 78;
  // Uses w.name, so the name width has to be set first. A file that is not Firebird gets 67 here
  // from major 11.
  w.contextName = ods112 ? 255 : w.name;
  w.entryPoint = ods12 ? 255 : w.name;
  // Widens the field from 2 to 8 bytes at major 12, which also moves the fields after it in the
  // record.
  w.triggerType = ods12 ? Bigint : Smallint;
  w.transactionId = ods12 ? Bigint : Integer;
  return w;
}

BuiltInField Double(const char* name) { return {name, field_type::kDouble, 0, 8}; }
BuiltInField Timestamp(const char* name) { return {name, field_type::kTimestamp, 0, 8}; }
BuiltInField Char(const char* name, uint16_t length) { return {name, field_type::kChar, 0, length}; }
BuiltInField Varchar(const char* name, uint16_t length) { return {name, field_type::kVarchar, 0, length}; }
// The length is 8 whatever the blob holds, because the record keeps only the blob's id and the
// content lies elsewhere. Blob("RDB$ACL", 3) thus gives sub type 3 and length 8.
BuiltInField Blob(const char* name, int16_t subType) { return {name, field_type::kBlob, subType, 8}; }

}  // namespace

// Gives the fields of one system relation in record order, built anew on each call. The order
// matters as much as the widths: a field left out, moved or given a wrong length puts the later
// ones at wrong places. Fields that the row structs do not keep are therefore listed too.
std::vector<BuiltInField> SystemTableFields(uint16_t relationId) {
  // Reads the version from the run state, so the version of the open database must be stored there
  // before the first call; a result obtained earlier does not follow a later change.
  const Widths w = WidthsOf(TheRunState().OdsVersion);
  switch (relationId) {
    // Numbers only, so this layout is the same for every version.
    case 0:  // RDB$PAGES
      return {Integer("RDB$PAGE_NUMBER"),
              Smallint("RDB$RELATION_ID"),
              Integer("RDB$PAGE_SEQUENCE"),
              Smallint("RDB$PAGE_TYPE")};
    // RDB$SQL_SECURITY, which CRdbDATABASE also holds, has no entry in this list.
    case 1:  // RDB$DATABASE
      return {Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$RELATION_ID"),
              Char("RDB$SECURITY_CLASS", w.name),
              Char("RDB$CHARACTER_SET_NAME", w.name)};
    // RDB$SYSTEM_FLAG is a 4-byte integer in this relation and a smallint in the others that have
    // it; CRdbFIELDS keeps it as int32_t accordingly.
    case 2:  // RDB$FIELDS
      return {Char("RDB$FIELD_NAME", w.name),
              Char("RDB$QUERY_NAME", w.name),
              Blob("RDB$VALIDATION_BLR", 2),
              Blob("RDB$VALIDATION_SOURCE", 1),
              Blob("RDB$COMPUTED_BLR", 2),
              Blob("RDB$COMPUTED_SOURCE", 1),
              Blob("RDB$DEFAULT_VALUE", 2),
              Blob("RDB$DEFAULT_SOURCE", 1),
              Smallint("RDB$FIELD_LENGTH"),
              Smallint("RDB$FIELD_SCALE"),
              Smallint("RDB$FIELD_TYPE"),
              Smallint("RDB$FIELD_SUB_TYPE"),
              Blob("RDB$MISSING_VALUE", 2),
              Blob("RDB$MISSING_SOURCE", 1),
              Blob("RDB$DESCRIPTION", 1),
              Integer("RDB$SYSTEM_FLAG"),
              Blob("RDB$QUERY_HEADER", 1),
              Smallint("RDB$SEGMENT_LENGTH"),
              Varchar("RDB$EDIT_STRING", w.editString),
              Smallint("RDB$EXTERNAL_LENGTH"),
              Smallint("RDB$EXTERNAL_SCALE"),
              Smallint("RDB$EXTERNAL_TYPE"),
              Smallint("RDB$DIMENSIONS"),
              Smallint("RDB$NULL_FLAG"),
              Smallint("RDB$CHARACTER_LENGTH"),
              Smallint("RDB$COLLATION_ID"),
              Smallint("RDB$CHARACTER_SET_ID"),
              Smallint("RDB$FIELD_PRECISION")};
    case 3:  // RDB$INDEX_SEGMENTS
      return {Char("RDB$INDEX_NAME", w.name),
              Char("RDB$FIELD_NAME", w.name),
              Smallint("RDB$FIELD_POSITION")};
    // The order is that of the record, not of CRdbINDICES: RDB$DESCRIPTION comes fifth here but
    // last in the struct, so neither can be derived from the other.
    case 4:  // RDB$INDICES
      return {Char("RDB$INDEX_NAME", w.name),
              Char("RDB$RELATION_NAME", w.name),
              Smallint("RDB$INDEX_ID"),
              Smallint("RDB$UNIQUE_FLAG"),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$SEGMENT_COUNT"),
              Smallint("RDB$INDEX_INACTIVE"),
              Smallint("RDB$INDEX_TYPE"),
              Char("RDB$FOREIGN_KEY", w.name),
              Smallint("RDB$SYSTEM_FLAG"),
              Blob("RDB$EXPRESSION_BLR", 2),
              Blob("RDB$EXPRESSION_SOURCE", 1),
              Double("RDB$STATISTICS")};
    // The identity members of CRdbRELATION_FIELDS, RDB$GENERATOR_NAME and RDB$IDENTITY_TYPE, have
    // no entry here.
    case 5:  // RDB$RELATION_FIELDS
      return {Char("RDB$FIELD_NAME", w.name),
              Char("RDB$RELATION_NAME", w.name),
              Char("RDB$FIELD_SOURCE", w.name),
              Char("RDB$QUERY_NAME", w.name),
              Char("RDB$BASE_FIELD", w.name),
              Varchar("RDB$EDIT_STRING", w.editString),
              Smallint("RDB$FIELD_POSITION"),
              Blob("RDB$QUERY_HEADER", 1),
              Smallint("RDB$UPDATE_FLAG"),
              Smallint("RDB$FIELD_ID"),
              Smallint("RDB$VIEW_CONTEXT"),
              Blob("RDB$DESCRIPTION", 1),
              Blob("RDB$DEFAULT_VALUE", 2),
              Smallint("RDB$SYSTEM_FLAG"),
              Char("RDB$SECURITY_CLASS", w.name),
              Char("RDB$COMPLEX_NAME", w.name),
              Smallint("RDB$NULL_FLAG"),
              Blob("RDB$DEFAULT_SOURCE", 1),
              Smallint("RDB$COLLATION_ID")};
    case 6:  // RDB$RELATIONS
      return {Blob("RDB$VIEW_BLR", 2),
              Blob("RDB$VIEW_SOURCE", 1),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$RELATION_ID"),
              Smallint("RDB$SYSTEM_FLAG"),
              Smallint("RDB$DBKEY_LENGTH"),
              Smallint("RDB$FORMAT"),
              Smallint("RDB$FIELD_ID"),
              Char("RDB$RELATION_NAME", w.name),
              Char("RDB$SECURITY_CLASS", w.name),
              Varchar("RDB$EXTERNAL_FILE", w.externalFile),
              Blob("RDB$RUNTIME", 2),
              Blob("RDB$EXTERNAL_DESCRIPTION", 1),
              Char("RDB$OWNER_NAME", w.name),
              Char("RDB$DEFAULT_CLASS", w.name),
              Smallint("RDB$FLAGS")};
    // The context name has a width of its own from Firebird 11.2 on, 255; before that it is as
    // wide as the two names above it.
    case 7:  // RDB$VIEW_RELATIONS
      return {Char("RDB$VIEW_NAME", w.name),
              Char("RDB$RELATION_NAME", w.name),
              Smallint("RDB$VIEW_CONTEXT"),
              Char("RDB$CONTEXT_NAME", w.contextName)};
    case 8:  // RDB$FORMATS
      return {Smallint("RDB$RELATION_ID"),
              Smallint("RDB$FORMAT"),
              Blob("RDB$DESCRIPTOR", 6)};
    // CRdbSECURITY_CLASSES keeps only the first field; the two blobs are listed because they take
    // their place in the record.
    case 9:  // RDB$SECURITY_CLASSES
      return {Char("RDB$SECURITY_CLASS", w.name),
              Blob("RDB$ACL", 3),
              Blob("RDB$DESCRIPTION", 1)};
    case 10:  // RDB$FILES
      return {Varchar("RDB$FILE_NAME", w.fileName),
              Smallint("RDB$FILE_SEQUENCE"),
              Integer("RDB$FILE_START"),
              Integer("RDB$FILE_LENGTH"),
              Smallint("RDB$FILE_FLAGS"),
              Smallint("RDB$SHADOW_NUMBER")};
    case 11:  // RDB$TYPES
      return {Char("RDB$FIELD_NAME", w.name),
              Smallint("RDB$TYPE"),
              Char("RDB$TYPE_NAME", w.name),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$SYSTEM_FLAG")};
    // In Firebird 12 and later the trigger type takes 8 bytes instead of 2. CRdbTRIGGERS holds it
    // as int64_t, which fits both forms.
    case 12:  // RDB$TRIGGERS
      return {Char("RDB$TRIGGER_NAME", w.name),
              Char("RDB$RELATION_NAME", w.name),
              Smallint("RDB$TRIGGER_SEQUENCE"),
              w.triggerType("RDB$TRIGGER_TYPE"),
              Blob("RDB$TRIGGER_SOURCE", 1),
              Blob("RDB$TRIGGER_BLR", 2),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$TRIGGER_INACTIVE"),
              Smallint("RDB$SYSTEM_FLAG"),
              Smallint("RDB$FLAGS")};
    case 13:  // RDB$DEPENDENCIES
      return {Char("RDB$DEPENDENT_NAME", w.name),
              Char("RDB$DEPENDED_ON_NAME", w.name),
              Char("RDB$FIELD_NAME", w.name),
              Smallint("RDB$DEPENDENT_TYPE"),
              Smallint("RDB$DEPENDED_ON_TYPE")};
    // The two texts widen at different versions: Firebird 11.2 has 255 for the module name but
    // still 31 for the entry point, and only 12 has 255 for both.
    case 14:  // RDB$FUNCTIONS
      return {Char("RDB$FUNCTION_NAME", w.name),
              Smallint("RDB$FUNCTION_TYPE"),
              Char("RDB$QUERY_NAME", w.name),
              Blob("RDB$DESCRIPTION", 1),
              Varchar("RDB$MODULE_NAME", w.fileName),
              Char("RDB$ENTRYPOINT", w.entryPoint),
              Smallint("RDB$RETURN_ARGUMENT"),
              Smallint("RDB$SYSTEM_FLAG")};
    case 15:  // RDB$FUNCTION_ARGUMENTS
      return {Char("RDB$FUNCTION_NAME", w.name),
              Smallint("RDB$ARGUMENT_POSITION"),
              Smallint("RDB$MECHANISM"),
              Smallint("RDB$FIELD_TYPE"),
              Smallint("RDB$FIELD_SCALE"),
              Smallint("RDB$FIELD_LENGTH"),
              Smallint("RDB$FIELD_SUB_TYPE"),
              Smallint("RDB$CHARACTER_SET_ID"),
              Smallint("RDB$FIELD_PRECISION"),
              Smallint("RDB$CHARACTER_LENGTH")};
    case 16:  // RDB$FILTERS
      return {Char("RDB$FUNCTION_NAME", w.name),
              Blob("RDB$DESCRIPTION", 1),
              Varchar("RDB$MODULE_NAME", w.fileName),
              Char("RDB$ENTRYPOINT", w.entryPoint),
              Smallint("RDB$INPUT_SUB_TYPE"),
              Smallint("RDB$OUTPUT_SUB_TYPE"),
              Smallint("RDB$SYSTEM_FLAG")};
    // The message is 78 bytes, 1021 from Firebird 11.0 and 1023 from 11.2.
    case 17:  // RDB$TRIGGER_MESSAGES
      return {Char("RDB$TRIGGER_NAME", w.name),
              Smallint("RDB$MESSAGE_NUMBER"),
              Varchar("RDB$MESSAGE", w.message)};
    case 18:  // RDB$USER_PRIVILEGES
      return {Char("RDB$USER", w.name),
              Char("RDB$GRANTOR", w.name),
              Char("RDB$PRIVILEGE", 6),
              Smallint("RDB$GRANT_OPTION"),
              Char("RDB$RELATION_NAME", w.name),
              Char("RDB$FIELD_NAME", w.name),
              Smallint("RDB$USER_TYPE"),
              Smallint("RDB$OBJECT_TYPE")};
    // The first field grows from 4 to 8 bytes at Firebird 12, so everything after it moves; the
    // int64_t in CRdbTRANSACTIONS holds either.
    case 19:  // RDB$TRANSACTIONS
      return {w.transactionId("RDB$TRANSACTION_ID"),
              Smallint("RDB$TRANSACTION_STATE"),
              Timestamp("RDB$TIMESTAMP"),
              Blob("RDB$TRANSACTION_DESCRIPTION", 7)};
    // The description, initial value and increment of CRdbGENERATORS have no entry here.
    case 20:  // RDB$GENERATORS
      return {Char("RDB$GENERATOR_NAME", w.name),
              Smallint("RDB$GENERATOR_ID"),
              Smallint("RDB$SYSTEM_FLAG")};
    case 21:  // RDB$FIELD_DIMENSIONS
      return {Char("RDB$FIELD_NAME", w.name),
              Smallint("RDB$DIMENSION"),
              Integer("RDB$LOWER_BOUND"),
              Integer("RDB$UPPER_BOUND")};
    // The fixed widths hold keywords, not names, and so do not follow w.name: PRIMARY KEY and
    // FOREIGN KEY are both exactly 11 characters.
    case 22:  // RDB$RELATION_CONSTRAINTS
      return {Char("RDB$CONSTRAINT_NAME", w.name),
              Char("RDB$CONSTRAINT_TYPE", 11),
              Char("RDB$RELATION_NAME", w.name),
              Char("RDB$DEFERRABLE", 3),
              Char("RDB$INITIALLY_DEFERRED", 3),
              Char("RDB$INDEX_NAME", w.name)};
    // The rules are keywords as well; SET DEFAULT, at 11 characters, fills the width completely.
    case 23:  // RDB$REF_CONSTRAINTS
      return {Char("RDB$CONSTRAINT_NAME", w.name),
              Char("RDB$CONST_NAME_UQ", w.name),
              Char("RDB$MATCH_OPTION", 7),
              Char("RDB$UPDATE_RULE", 11),
              Char("RDB$DELETE_RULE", 11)};
    case 24:  // RDB$CHECK_CONSTRAINTS
      return {Char("RDB$CONSTRAINT_NAME", w.name),
              Char("RDB$TRIGGER_NAME", w.name)};
    case 25:  // RDB$LOG_FILES
      return {Varchar("RDB$FILE_NAME", w.fileName),
              Smallint("RDB$FILE_SEQUENCE"),
              Integer("RDB$FILE_LENGTH"),
              Smallint("RDB$FILE_PARTITIONS"),
              Integer("RDB$FILE_P_OFFSET"),
              Smallint("RDB$FILE_FLAGS")};
    case 26:  // RDB$PROCEDURES
      return {Char("RDB$PROCEDURE_NAME", w.name),
              Smallint("RDB$PROCEDURE_ID"),
              Smallint("RDB$PROCEDURE_INPUTS"),
              Smallint("RDB$PROCEDURE_OUTPUTS"),
              Blob("RDB$DESCRIPTION", 1),
              Blob("RDB$PROCEDURE_SOURCE", 1),
              Blob("RDB$PROCEDURE_BLR", 2),
              Char("RDB$SECURITY_CLASS", w.name),
              Char("RDB$OWNER_NAME", w.name),
              Blob("RDB$RUNTIME", 5),
              Smallint("RDB$SYSTEM_FLAG")};
    // Ends at the system flag. The default source, null flag, mechanism, column, relation and
    // package members of CRdbPROCEDURE_PARAMETERS have no entry here.
    case 27:  // RDB$PROCEDURE_PARAMETERS
      return {Char("RDB$PARAMETER_NAME", w.name),
              Char("RDB$PROCEDURE_NAME", w.name),
              Smallint("RDB$PARAMETER_NUMBER"),
              Smallint("RDB$PARAMETER_TYPE"),
              Char("RDB$FIELD_SOURCE", w.name),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$SYSTEM_FLAG")};
    case 28:  // RDB$CHARACTER_SETS
      return {Char("RDB$CHARACTER_SET_NAME", w.name),
              Char("RDB$FORM_OF_USE", w.name),
              Integer("RDB$NUMBER_OF_CHARACTERS"),
              Char("RDB$DEFAULT_COLLATE_NAME", w.name),
              Smallint("RDB$CHARACTER_SET_ID"),
              Smallint("RDB$SYSTEM_FLAG"),
              Blob("RDB$DESCRIPTION", 1),
              Char("RDB$FUNCTION_NAME", w.name),
              Smallint("RDB$BYTES_PER_CHARACTER")};
    case 29:  // RDB$COLLATIONS
      return {Char("RDB$COLLATION_NAME", w.name),
              Smallint("RDB$COLLATION_ID"),
              Smallint("RDB$CHARACTER_SET_ID"),
              Smallint("RDB$COLLATION_ATTRIBUTES"),
              Smallint("RDB$SYSTEM_FLAG"),
              Blob("RDB$DESCRIPTION", 1),
              Char("RDB$FUNCTION_NAME", w.name)};
    case 30:  // RDB$EXCEPTIONS
      return {Char("RDB$EXCEPTION_NAME", w.name),
              Integer("RDB$EXCEPTION_NUMBER"),
              Varchar("RDB$MESSAGE", w.message),
              Blob("RDB$DESCRIPTION", 1),
              Smallint("RDB$SYSTEM_FLAG")};
    // RDB$DESCRIPTION and RDB$SYSTEM_PRIVILEGES of CRdbROLES have no entry here.
    case 31:  // RDB$ROLES
      return {Char("RDB$ROLE_NAME", w.name),
              Char("RDB$OWNER_NAME", w.name)};
    // Any id from 32 up gives an empty list. Every known relation has at least two fields, so an
    // empty result can only mean an id without a built-in layout.
    default:
      return {};
  }
}
