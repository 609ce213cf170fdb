/*
 * Binds the 32 catalogue relations to their row classes, in relation id order from 0 to 31. Each
 * constructor hands CSysTable the relation name, its id, a further fixed number and the built-in
 * field list for that id. ReadRow then copies fields of the current record into the object's
 * public members, addressing them by position in that layout. The members hold one row at a time,
 * so a caller that needs a value after the next ReadRow has to copy it first. Four classes also
 * call ReadOptionalFields, for fields that older databases lack.
 */
#include "catalogue/system_tables.h"

// The id appears twice, as the second argument and in SystemTableFields, and both must agree or
// the positions in ReadRow refer to another relation's layout. The field list is built during
// construction, so it follows the OdsVersion set at that moment. The third argument is 3 here and
// twice the id plus 4 in the other classes: id 1 gives 6, id 31 gives 66.
CRdbPAGES::CRdbPAGES() : CSysTable("RDB$PAGES", 0, 3, SystemTableFields(0)) {}

// Adds up the ReadInto results. Because + does not short-circuit, every listed field is attempted
// whatever an earlier one returns. C++ leaves the evaluation order of the operands open, so no
// read may rely on another having filled its member first.
int32_t CRdbPAGES::ReadRow() {
  return ReadInto(0, RDB$PAGE_NUMBER) +
         ReadInto(1, RDB$RELATION_ID) +
         ReadInto(2, RDB$PAGE_SEQUENCE) +
         ReadInto(3, RDB$PAGE_TYPE);
}

CRdbDATABASE::CRdbDATABASE() : CSysTable("RDB$DATABASE", 1, 6, SystemTableFields(1)) {}

// Reading starts at position 1, since the class has no member for position 0. Positions come from
// the relation's layout, not from the order of the members, so they must not be renumbered to
// close gaps.
int32_t CRdbDATABASE::ReadRow() {
  return ReadInto(1, RDB$RELATION_ID) +
         ReadInto(2, RDB$SECURITY_CLASS) +
         ReadInto(3, RDB$CHARACTER_SET_NAME);
}

CRdbFIELDS::CRdbFIELDS() : CSysTable("RDB$FIELDS", 2, 8, SystemTableFields(2)) {}

// Positions 2 to 7, 12 to 14 and 16 have no member and are skipped. RDB$SYSTEM_FLAG is a 32-bit
// member here but 16-bit in the other classes that have one.
int32_t CRdbFIELDS::ReadRow() {
  return ReadInto(0, RDB$FIELD_NAME) +
         ReadInto(1, RDB$QUERY_NAME) +
         ReadInto(8, RDB$FIELD_LENGTH) +
         ReadInto(9, RDB$FIELD_SCALE) +
         ReadInto(10, RDB$FIELD_TYPE) +
         ReadInto(11, RDB$FIELD_SUB_TYPE) +
         ReadInto(15, RDB$SYSTEM_FLAG) +
         ReadInto(17, RDB$SEGMENT_LENGTH) +
         ReadInto(18, RDB$EDIT_STRING) +
         ReadInto(19, RDB$EXTERNAL_LENGTH) +
         ReadInto(20, RDB$EXTERNAL_SCALE) +
         ReadInto(21, RDB$EXTERNAL_TYPE) +
         ReadInto(22, RDB$DIMENSIONS) +
         ReadInto(23, RDB$NULL_FLAG) +
         ReadInto(24, RDB$CHARACTER_LENGTH) +
         ReadInto(25, RDB$COLLATION_ID) +
         ReadInto(26, RDB$CHARACTER_SET_ID) +
         ReadInto(27, RDB$FIELD_PRECISION);
}

CRdbINDEX_SEGMENTS::CRdbINDEX_SEGMENTS() : CSysTable("RDB$INDEX_SEGMENTS", 3, 10, SystemTableFields(3)) {}

// One row describes one column of an index, so a three-column index takes three rows.
// GetIndexSegments needs RDB$FIELD_POSITION to put them in order.
int32_t CRdbINDEX_SEGMENTS::ReadRow() {
  return ReadInto(0, RDB$INDEX_NAME) +
         ReadInto(1, RDB$FIELD_NAME) +
         ReadInto(2, RDB$FIELD_POSITION);
}

CRdbINDICES::CRdbINDICES() : CSysTable("RDB$INDICES", 4, 12, SystemTableFields(4)) {}

// RDB$FOREIGN_KEY holds the name of the index behind the referenced key, not of a table or
// constraint. RDB$STATISTICS is the only floating-point member among these classes.
int32_t CRdbINDICES::ReadRow() {
  return ReadInto(0, RDB$INDEX_NAME) +
         ReadInto(1, RDB$RELATION_NAME) +
         ReadInto(2, RDB$INDEX_ID) +
         ReadInto(3, RDB$UNIQUE_FLAG) +
         ReadInto(5, RDB$SEGMENT_COUNT) +
         ReadInto(6, RDB$INDEX_INACTIVE) +
         ReadInto(7, RDB$INDEX_TYPE) +
         ReadInto(8, RDB$FOREIGN_KEY) +
         ReadInto(9, RDB$SYSTEM_FLAG) +
         ReadInto(12, RDB$STATISTICS);
}

CRdbRELATION_FIELDS::CRdbRELATION_FIELDS() : CSysTable("RDB$RELATION_FIELDS", 5, 14, SystemTableFields(5)) {}

// RDB$FIELD_SOURCE names the domain, the key under which RDB$FIELDS stores the column's type.
// Skipped positions are 7, 11, 12 and 17.
int32_t CRdbRELATION_FIELDS::ReadRow() {
  return ReadInto(0, RDB$FIELD_NAME) +
         ReadInto(1, RDB$RELATION_NAME) +
         ReadInto(2, RDB$FIELD_SOURCE) +
         ReadInto(3, RDB$QUERY_NAME) +
         ReadInto(4, RDB$BASE_FIELD) +
         ReadInto(5, RDB$EDIT_STRING) +
         ReadInto(6, RDB$FIELD_POSITION) +
         ReadInto(8, RDB$UPDATE_FLAG) +
         ReadInto(9, RDB$FIELD_ID) +
         ReadInto(10, RDB$VIEW_CONTEXT) +
         ReadInto(13, RDB$SYSTEM_FLAG) +
         ReadInto(14, RDB$SECURITY_CLASS) +
         ReadInto(15, RDB$COMPLEX_NAME) +
         ReadInto(16, RDB$NULL_FLAG) +
         ReadInto(18, RDB$COLLATION_ID);
}

CRdbRELATIONS::CRdbRELATIONS() : CSysTable("RDB$RELATIONS", 6, 16, SystemTableFields(6)) {}

// The same field name sits at different positions in different relations: RDB$SYSTEM_FLAG is 4
// here, 15 in RDB$FIELDS and 13 in RDB$RELATION_FIELDS. Copying a read from another class
// therefore needs a new position. Positions 0 to 3, 11 and 12 are not loaded.
int32_t CRdbRELATIONS::ReadRow() {
  return ReadInto(4, RDB$SYSTEM_FLAG) +
         ReadInto(5, RDB$DBKEY_LENGTH) +
         ReadInto(6, RDB$FORMAT) +
         ReadInto(7, RDB$FIELD_ID) +
         ReadInto(8, RDB$RELATION_NAME) +
         ReadInto(9, RDB$SECURITY_CLASS) +
         ReadInto(10, RDB$EXTERNAL_FILE) +
         ReadInto(13, RDB$OWNER_NAME) +
         ReadInto(14, RDB$DEFAULT_CLASS) +
         ReadInto(15, RDB$FLAGS);
}

CRdbVIEW_RELATIONS::CRdbVIEW_RELATIONS() : CSysTable("RDB$VIEW_RELATIONS", 7, 18, SystemTableFields(7)) {}

int32_t CRdbVIEW_RELATIONS::ReadRow() {
  return ReadInto(0, RDB$VIEW_NAME) +
         ReadInto(1, RDB$RELATION_NAME) +
         ReadInto(2, RDB$VIEW_CONTEXT) +
         ReadInto(3, RDB$CONTEXT_NAME);
}

CRdbFORMATS::CRdbFORMATS() : CSysTable("RDB$FORMATS", 8, 20, SystemTableFields(8)) {}

// Loads only the relation id and format number. The descriptor blob that GetTableFormat works from
// is not copied into a member.
int32_t CRdbFORMATS::ReadRow() {
  return ReadInto(0, RDB$RELATION_ID) +
         ReadInto(1, RDB$FORMAT);
}

CRdbSECURITY_CLASSES::CRdbSECURITY_CLASSES() : CSysTable("RDB$SECURITY_CLASSES", 9, 22, SystemTableFields(9)) {}

int32_t CRdbSECURITY_CLASSES::ReadRow() {
  return ReadInto(0, RDB$SECURITY_CLASS);
}

CRdbFILES::CRdbFILES() : CSysTable("RDB$FILES", 10, 24, SystemTableFields(10)) {}

// RDB$FILE_START and RDB$FILE_LENGTH are the page range data that MapFiles relies on. They are
// 32-bit, unlike the sequence, flags and shadow number.
int32_t CRdbFILES::ReadRow() {
  return ReadInto(0, RDB$FILE_NAME) +
         ReadInto(1, RDB$FILE_SEQUENCE) +
         ReadInto(2, RDB$FILE_START) +
         ReadInto(3, RDB$FILE_LENGTH) +
         ReadInto(4, RDB$FILE_FLAGS) +
         ReadInto(5, RDB$SHADOW_NUMBER);
}

CRdbTYPES::CRdbTYPES() : CSysTable("RDB$TYPES", 11, 26, SystemTableFields(11)) {}

int32_t CRdbTYPES::ReadRow() {
  return ReadInto(0, RDB$FIELD_NAME) +
         ReadInto(1, RDB$TYPE) +
         ReadInto(2, RDB$TYPE_NAME) +
         ReadInto(4, RDB$SYSTEM_FLAG);
}

CRdbTRIGGERS::CRdbTRIGGERS() : CSysTable("RDB$TRIGGERS", 12, 28, SystemTableFields(12)) {}

// RDB$TRIGGER_TYPE goes into a 64-bit member, so it must not be passed on through a 16-bit
// variable like its neighbours. Positions 4 to 6 are skipped.
int32_t CRdbTRIGGERS::ReadRow() {
  return ReadInto(0, RDB$TRIGGER_NAME) +
         ReadInto(1, RDB$RELATION_NAME) +
         ReadInto(2, RDB$TRIGGER_SEQUENCE) +
         ReadInto(3, RDB$TRIGGER_TYPE) +
         ReadInto(7, RDB$TRIGGER_INACTIVE) +
         ReadInto(8, RDB$SYSTEM_FLAG) +
         ReadInto(9, RDB$FLAGS);
}

CRdbDEPENDENCIES::CRdbDEPENDENCIES() : CSysTable("RDB$DEPENDENCIES", 13, 30, SystemTableFields(13)) {}

int32_t CRdbDEPENDENCIES::ReadRow() {
  return ReadInto(0, RDB$DEPENDENT_NAME) +
         ReadInto(1, RDB$DEPENDED_ON_NAME) +
         ReadInto(2, RDB$FIELD_NAME) +
         ReadInto(3, RDB$DEPENDENT_TYPE) +
         ReadInto(4, RDB$DEPENDED_ON_TYPE);
}

CRdbFUNCTIONS::CRdbFUNCTIONS() : CSysTable("RDB$FUNCTIONS", 14, 32, SystemTableFields(14)) {}

int32_t CRdbFUNCTIONS::ReadRow() {
  // Returns nothing, so the optional fields do not count in the sum below. They are identified by
  // name rather than by a fixed position.
  ReadOptionalFields();
  return ReadInto(0, RDB$FUNCTION_NAME) +
         ReadInto(1, RDB$FUNCTION_TYPE) +
         ReadInto(2, RDB$QUERY_NAME) +
         ReadInto(4, RDB$MODULE_NAME) +
         ReadInto(5, RDB$ENTRYPOINT) +
         ReadInto(6, RDB$RETURN_ARGUMENT) +
         ReadInto(7, RDB$SYSTEM_FLAG);
}

CRdbFUNCTION_ARGUMENTS::CRdbFUNCTION_ARGUMENTS() : CSysTable("RDB$FUNCTION_ARGUMENTS", 15, 34, SystemTableFields(15)) {}

int32_t CRdbFUNCTION_ARGUMENTS::ReadRow() {
  // Fills the members for PSQL function arguments, which stay empty or 0 for older files. The ten
  // numbered reads below cover positions 0 to 9 without a gap.
  ReadOptionalFields();
  return ReadInto(0, RDB$FUNCTION_NAME) +
         ReadInto(1, RDB$ARGUMENT_POSITION) +
         ReadInto(2, RDB$MECHANISM) +
         ReadInto(3, RDB$FIELD_TYPE) +
         ReadInto(4, RDB$FIELD_SCALE) +
         ReadInto(5, RDB$FIELD_LENGTH) +
         ReadInto(6, RDB$FIELD_SUB_TYPE) +
         ReadInto(7, RDB$CHARACTER_SET_ID) +
         ReadInto(8, RDB$FIELD_PRECISION) +
         ReadInto(9, RDB$CHARACTER_LENGTH);
}

CRdbFILTERS::CRdbFILTERS() : CSysTable("RDB$FILTERS", 16, 36, SystemTableFields(16)) {}

int32_t CRdbFILTERS::ReadRow() {
  return ReadInto(0, RDB$FUNCTION_NAME) +
         ReadInto(2, RDB$MODULE_NAME) +
         ReadInto(3, RDB$ENTRYPOINT) +
         ReadInto(4, RDB$INPUT_SUB_TYPE) +
         ReadInto(5, RDB$OUTPUT_SUB_TYPE) +
         ReadInto(6, RDB$SYSTEM_FLAG);
}

CRdbTRIGGER_MESSAGES::CRdbTRIGGER_MESSAGES() : CSysTable("RDB$TRIGGER_MESSAGES", 17, 38, SystemTableFields(17)) {}

// The message buffer has 2 * 1023 + 1 = 2047 bytes: 1023 apostrophes, each doubled, plus the
// terminator.
int32_t CRdbTRIGGER_MESSAGES::ReadRow() {
  return ReadInto(0, RDB$TRIGGER_NAME) +
         ReadInto(1, RDB$MESSAGE_NUMBER) +
         ReadInto(2, RDB$MESSAGE);
}

CRdbUSER_PRIVILEGES::CRdbUSER_PRIVILEGES() : CSysTable("RDB$USER_PRIVILEGES", 18, 40, SystemTableFields(18)) {}

// RDB$PRIVILEGE has room for 6 characters, or 13 bytes once doubling and the terminator are
// counted.
int32_t CRdbUSER_PRIVILEGES::ReadRow() {
  return ReadInto(0, RDB$USER) +
         ReadInto(1, RDB$GRANTOR) +
         ReadInto(2, RDB$PRIVILEGE) +
         ReadInto(3, RDB$GRANT_OPTION) +
         ReadInto(4, RDB$RELATION_NAME) +
         ReadInto(5, RDB$FIELD_NAME) +
         ReadInto(6, RDB$USER_TYPE) +
         ReadInto(7, RDB$OBJECT_TYPE);
}

CRdbTRANSACTIONS::CRdbTRANSACTIONS() : CSysTable("RDB$TRANSACTIONS", 19, 42, SystemTableFields(19)) {}

// RDB$TIMESTAMP is received as 8 raw bytes, not as text or a number, so a user of it has to decode
// it.
int32_t CRdbTRANSACTIONS::ReadRow() {
  return ReadInto(0, RDB$TRANSACTION_ID) +
         ReadInto(1, RDB$TRANSACTION_STATE) +
         ReadInto(2, RDB$TIMESTAMP);
}

CRdbGENERATORS::CRdbGENERATORS() : CSysTable("RDB$GENERATORS", 20, 44, SystemTableFields(20)) {}

int32_t CRdbGENERATORS::ReadRow() {
  return ReadInto(0, RDB$GENERATOR_NAME) +
         ReadInto(1, RDB$GENERATOR_ID) +
         ReadInto(2, RDB$SYSTEM_FLAG);
}

CRdbFIELD_DIMENSIONS::CRdbFIELD_DIMENSIONS() : CSysTable("RDB$FIELD_DIMENSIONS", 21, 46, SystemTableFields(21)) {}

// One row holds the bounds of one dimension. An array declared [1:4, 0:9] has two rows, with
// bounds 1 and 4, then 0 and 9.
int32_t CRdbFIELD_DIMENSIONS::ReadRow() {
  return ReadInto(0, RDB$FIELD_NAME) +
         ReadInto(1, RDB$DIMENSION) +
         ReadInto(2, RDB$LOWER_BOUND) +
         ReadInto(3, RDB$UPPER_BOUND);
}

CRdbRELATION_CONSTRAINTS::CRdbRELATION_CONSTRAINTS() : CSysTable("RDB$RELATION_CONSTRAINTS", 22, 48, SystemTableFields(22)) {}

// The type buffer is sized for 11 characters, the length of PRIMARY KEY and FOREIGN KEY.
// RDB$INDEX_NAME links a key constraint to its index.
int32_t CRdbRELATION_CONSTRAINTS::ReadRow() {
  return ReadInto(0, RDB$CONSTRAINT_NAME) +
         ReadInto(1, RDB$CONSTRAINT_TYPE) +
         ReadInto(2, RDB$RELATION_NAME) +
         ReadInto(3, RDB$DEFERRABLE) +
         ReadInto(4, RDB$INITIALLY_DEFERRED) +
         ReadInto(5, RDB$INDEX_NAME);
}

CRdbREF_CONSTRAINTS::CRdbREF_CONSTRAINTS() : CSysTable("RDB$REF_CONSTRAINTS", 23, 50, SystemTableFields(23)) {}

// RDB$CONST_NAME_UQ is the primary or unique constraint that the foreign key refers to. Its table
// is found through the RDB$RELATION_CONSTRAINTS row of that name.
int32_t CRdbREF_CONSTRAINTS::ReadRow() {
  return ReadInto(0, RDB$CONSTRAINT_NAME) +
         ReadInto(1, RDB$CONST_NAME_UQ) +
         ReadInto(2, RDB$MATCH_OPTION) +
         ReadInto(3, RDB$UPDATE_RULE) +
         ReadInto(4, RDB$DELETE_RULE);
}

CRdbCHECK_CONSTRAINTS::CRdbCHECK_CONSTRAINTS() : CSysTable("RDB$CHECK_CONSTRAINTS", 24, 52, SystemTableFields(24)) {}

// Several rows can share a constraint name, since a CHECK constraint is carried out by more than
// one trigger.
int32_t CRdbCHECK_CONSTRAINTS::ReadRow() {
  return ReadInto(0, RDB$CONSTRAINT_NAME) +
         ReadInto(1, RDB$TRIGGER_NAME);
}

CRdbLOG_FILES::CRdbLOG_FILES() : CSysTable("RDB$LOG_FILES", 25, 54, SystemTableFields(25)) {}

int32_t CRdbLOG_FILES::ReadRow() {
  return ReadInto(0, RDB$FILE_NAME) +
         ReadInto(1, RDB$FILE_SEQUENCE) +
         ReadInto(2, RDB$FILE_LENGTH) +
         ReadInto(3, RDB$FILE_PARTITIONS) +
         ReadInto(4, RDB$FILE_P_OFFSET) +
         ReadInto(5, RDB$FILE_FLAGS);
}

CRdbPROCEDURES::CRdbPROCEDURES() : CSysTable("RDB$PROCEDURES", 26, 56, SystemTableFields(26)) {}

int32_t CRdbPROCEDURES::ReadRow() {
  // Fills RDB$PACKAGE_NAME, which is empty before Firebird 3. With packages, a procedure name
  // alone no longer identifies a procedure.
  ReadOptionalFields();
  return ReadInto(0, RDB$PROCEDURE_NAME) +
         ReadInto(1, RDB$PROCEDURE_ID) +
         ReadInto(2, RDB$PROCEDURE_INPUTS) +
         ReadInto(3, RDB$PROCEDURE_OUTPUTS) +
         ReadInto(7, RDB$SECURITY_CLASS) +
         ReadInto(8, RDB$OWNER_NAME) +
         ReadInto(10, RDB$SYSTEM_FLAG);
}

CRdbPROCEDURE_PARAMETERS::CRdbPROCEDURE_PARAMETERS() : CSysTable("RDB$PROCEDURE_PARAMETERS", 27, 58, SystemTableFields(27)) {}

int32_t CRdbPROCEDURE_PARAMETERS::ReadRow() {
  // The optional members arrived in two steps: null flag, mechanism, field and relation name with
  // Firebird 2, package name with Firebird 3. One may be filled while another stays empty.
  ReadOptionalFields();
  return ReadInto(0, RDB$PARAMETER_NAME) +
         ReadInto(1, RDB$PROCEDURE_NAME) +
         ReadInto(2, RDB$PARAMETER_NUMBER) +
         ReadInto(3, RDB$PARAMETER_TYPE) +
         ReadInto(4, RDB$FIELD_SOURCE) +
         ReadInto(6, RDB$SYSTEM_FLAG);
}

CRdbCHARACTER_SETS::CRdbCHARACTER_SETS() : CSysTable("RDB$CHARACTER_SETS", 28, 60, SystemTableFields(28)) {}

// FindRowByKey returns this same object, so a later lookup overwrites the row an earlier pointer
// shows.
int32_t CRdbCHARACTER_SETS::ReadRow() {
  return ReadInto(0, RDB$CHARACTER_SET_NAME) +
         ReadInto(1, RDB$FORM_OF_USE) +
         ReadInto(2, RDB$NUMBER_OF_CHARACTERS) +
         ReadInto(3, RDB$DEFAULT_COLLATE_NAME) +
         ReadInto(4, RDB$CHARACTER_SET_ID) +
         ReadInto(5, RDB$SYSTEM_FLAG) +
         ReadInto(7, RDB$FUNCTION_NAME) +
         ReadInto(8, RDB$BYTES_PER_CHARACTER);
}

CRdbCOLLATIONS::CRdbCOLLATIONS() : CSysTable("RDB$COLLATIONS", 29, 62, SystemTableFields(29)) {}

// A collation id is unique only within its character set, which is why FindRowByKeys takes both
// ids.
int32_t CRdbCOLLATIONS::ReadRow() {
  return ReadInto(0, RDB$COLLATION_NAME) +
         ReadInto(1, RDB$COLLATION_ID) +
         ReadInto(2, RDB$CHARACTER_SET_ID) +
         ReadInto(3, RDB$COLLATION_ATTRIBUTES) +
         ReadInto(4, RDB$SYSTEM_FLAG) +
         ReadInto(6, RDB$FUNCTION_NAME);
}

CRdbEXCEPTIONS::CRdbEXCEPTIONS() : CSysTable("RDB$EXCEPTIONS", 30, 64, SystemTableFields(30)) {}

// RDB$EXCEPTION_NUMBER is 32-bit, and the message shares the 2047-byte limit of trigger messages.
// Position 3 is skipped.
int32_t CRdbEXCEPTIONS::ReadRow() {
  return ReadInto(0, RDB$EXCEPTION_NAME) +
         ReadInto(1, RDB$EXCEPTION_NUMBER) +
         ReadInto(2, RDB$MESSAGE) +
         ReadInto(4, RDB$SYSTEM_FLAG);
}

CRdbROLES::CRdbROLES() : CSysTable("RDB$ROLES", 31, 66, SystemTableFields(31)) {}

int32_t CRdbROLES::ReadRow() {
  return ReadInto(0, RDB$ROLE_NAME) +
         ReadInto(1, RDB$OWNER_NAME);
}
