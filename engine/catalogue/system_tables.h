// The 32 tables of the catalogue, with their built-in layouts and the row
// members that ReadRow fills from the current record.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/optional_field.h"
#include "database/database_file.h"
#include "records/sys_table.h"

// Room for the texts GetFieldValue delivers: every byte may be an apostrophe
// that comes back doubled.
constexpr size_t kNameText = 2 * kMaxNameLength + 1;
constexpr size_t kLongNameText = 2 * 255 + 1;
constexpr size_t kEditStringText = 2 * 127 + 1;
constexpr size_t kFileNameText = 2 * 255 + 1;
constexpr size_t kMessageText = 2 * 1023 + 1;

// The built-in fields of system relation relationId (0..31) in the layout of
// the database being read (RunState's OdsVersion).
std::vector<BuiltInField> SystemTableFields(uint16_t relationId);

class CRdbPAGES : public CSysTable {
 public:
  CRdbPAGES();
  int32_t ReadRow() override;
  // Fills the first pointer page and the page list of a user table from the
  // RDB$PAGES rows of its relation. 0 or kCancelled.
  int32_t GetTableBlks(uint16_t relationId, TableInfo& table);
  int32_t RDB$PAGE_NUMBER = 0;
  int16_t RDB$RELATION_ID = 0;
  int32_t RDB$PAGE_SEQUENCE = 0;
  int16_t RDB$PAGE_TYPE = 0;
};

class CRdbDATABASE : public CSysTable {
 public:
  CRdbDATABASE();
  int32_t ReadRow() override;
  int16_t RDB$RELATION_ID = 0;
  char RDB$SECURITY_CLASS[kNameText] = {};
  char RDB$CHARACTER_SET_NAME[kNameText] = {};
};

class CRdbFIELDS : public CSysTable {
 public:
  CRdbFIELDS();
  int32_t ReadRow() override;
  // Fills the type members of a column from the row of its domain; 0, or the
  // FindRecord result when RDB$FIELDS has no such row.
  int32_t GetDomainInfo(const char* domainName, FieldDescriptor& field);
  // The type of a domain as a declaration writes it: type word, size, array
  // bounds and character set. Describes the current row when domainName is
  // null. 0, or -1 when RDB$FIELDS has no row of that name.
  int32_t GetDomainType(const char* domainName, std::string& output, CDatabase& database);
  char RDB$FIELD_NAME[kNameText] = {};
  char RDB$QUERY_NAME[kNameText] = {};
  int16_t RDB$FIELD_LENGTH = 0;
  int16_t RDB$FIELD_SCALE = 0;
  int16_t RDB$FIELD_TYPE = 0;
  int16_t RDB$FIELD_SUB_TYPE = 0;
  int32_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$SEGMENT_LENGTH = 0;
  char RDB$EDIT_STRING[kEditStringText] = {};
  int16_t RDB$EXTERNAL_LENGTH = 0;
  int16_t RDB$EXTERNAL_SCALE = 0;
  int16_t RDB$EXTERNAL_TYPE = 0;
  int16_t RDB$DIMENSIONS = 0;
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$CHARACTER_LENGTH = 0;
  int16_t RDB$COLLATION_ID = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$FIELD_PRECISION = 0;
};

class CRdbINDEX_SEGMENTS : public CSysTable {
 public:
  CRdbINDEX_SEGMENTS();
  int32_t ReadRow() override;
  // Appends the index's columns in position order, separated by ", ";
  // answers the number of segments found, or kCancelled.
  int32_t GetIndexSegments(const char* indexName, std::string& output);
  char RDB$INDEX_NAME[kNameText] = {};
  char RDB$FIELD_NAME[kNameText] = {};
  int16_t RDB$FIELD_POSITION = 0;
};

class CRdbINDICES : public CSysTable {
 public:
  CRdbINDICES();
  int32_t ReadRow() override;
  char RDB$INDEX_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  int16_t RDB$INDEX_ID = 0;
  int16_t RDB$UNIQUE_FLAG = 0;
  int16_t RDB$SEGMENT_COUNT = 0;
  int16_t RDB$INDEX_INACTIVE = 0;
  int16_t RDB$INDEX_TYPE = 0;
  char RDB$FOREIGN_KEY[kNameText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;
  double RDB$STATISTICS = 0;
};

class CRdbRELATION_FIELDS : public CSysTable {
 public:
  CRdbRELATION_FIELDS();
  int32_t ReadRow() override;
  // One column descriptor per row of the relation, in stored order; 0, the
  // FindRecord result when there is none, kCancelled.
  int32_t GetFieldsInfo(const char* tableName, TableInfo& table);
  char RDB$FIELD_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  char RDB$FIELD_SOURCE[kNameText] = {};
  char RDB$QUERY_NAME[kNameText] = {};
  char RDB$BASE_FIELD[kNameText] = {};
  char RDB$EDIT_STRING[kEditStringText] = {};
  int16_t RDB$FIELD_POSITION = 0;
  int16_t RDB$UPDATE_FLAG = 0;
  int16_t RDB$FIELD_ID = 0;
  int16_t RDB$VIEW_CONTEXT = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  char RDB$SECURITY_CLASS[kNameText] = {};
  char RDB$COMPLEX_NAME[kNameText] = {};
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$COLLATION_ID = 0;
};

class CRdbRELATIONS : public CSysTable {
 public:
  CRdbRELATIONS();
  int32_t ReadRow() override;
  // Fills a user table's name, system flag, columns, formats and page list.
  // 0; the FindRecord result for an unknown relation id; kCancelled.
  int32_t GetTableProperties(uint16_t relationId, TableInfo& table);
  // The table pass: every user relation's scripts. The last table's result,
  // 0 when none was written; kCancelled.
  int32_t Create() override;
  // The table pass of low-level recovery: the relations of the data page
  // index, then user tables without data pages. The last table's result, 0
  // when none was written; kCancelled.
  int32_t LLCreate();
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$DBKEY_LENGTH = 0;
  int16_t RDB$FORMAT = 0;
  int16_t RDB$FIELD_ID = 0;
  char RDB$RELATION_NAME[kNameText] = {};
  char RDB$SECURITY_CLASS[kNameText] = {};
  char RDB$EXTERNAL_FILE[kFileNameText] = {};
  char RDB$OWNER_NAME[kNameText] = {};
  char RDB$DEFAULT_CLASS[kNameText] = {};
  int16_t RDB$FLAGS = 0;
};

class CRdbVIEW_RELATIONS : public CSysTable {
 public:
  CRdbVIEW_RELATIONS();
  int32_t ReadRow() override;
  char RDB$VIEW_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  int16_t RDB$VIEW_CONTEXT = 0;
  char RDB$CONTEXT_NAME[kLongNameText] = {};
};

class CRdbFORMATS : public CSysTable {
 public:
  CRdbFORMATS();
  int32_t ReadRow() override;
  // The relation's record formats from their descriptor blobs; 0 or kCancelled.
  int32_t GetTableFormat(uint16_t relationId, TableInfo& table);
  int16_t RDB$RELATION_ID = 0;
  int16_t RDB$FORMAT = 0;
};

class CRdbSECURITY_CLASSES : public CSysTable {
 public:
  CRdbSECURITY_CLASSES();
  int32_t ReadRow() override;
  char RDB$SECURITY_CLASS[kNameText] = {};
};

class CRdbFILES : public CSysTable {
 public:
  CRdbFILES();
  int32_t ReadRow() override;
  // Sets the page ranges of the continuation files from the rows; 0 mapped,
  // 1 no row to map by, kCancelled.
  int32_t MapFiles(std::vector<DatabaseFile>& files);
  char RDB$FILE_NAME[kFileNameText] = {};
  int16_t RDB$FILE_SEQUENCE = 0;
  int32_t RDB$FILE_START = 0;
  int32_t RDB$FILE_LENGTH = 0;
  int16_t RDB$FILE_FLAGS = 0;
  int16_t RDB$SHADOW_NUMBER = 0;
};

class CRdbTYPES : public CSysTable {
 public:
  CRdbTYPES();
  int32_t ReadRow() override;
  char RDB$FIELD_NAME[kNameText] = {};
  int16_t RDB$TYPE = 0;
  char RDB$TYPE_NAME[kNameText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;
};

class CRdbTRIGGERS : public CSysTable {
 public:
  CRdbTRIGGERS();
  int32_t ReadRow() override;
  char RDB$TRIGGER_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  int16_t RDB$TRIGGER_SEQUENCE = 0;
  int64_t RDB$TRIGGER_TYPE = 0;
  int16_t RDB$TRIGGER_INACTIVE = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$FLAGS = 0;
};

class CRdbDEPENDENCIES : public CSysTable {
 public:
  CRdbDEPENDENCIES();
  int32_t ReadRow() override;
  char RDB$DEPENDENT_NAME[kNameText] = {};
  char RDB$DEPENDED_ON_NAME[kNameText] = {};
  char RDB$FIELD_NAME[kNameText] = {};
  int16_t RDB$DEPENDENT_TYPE = 0;
  int16_t RDB$DEPENDED_ON_TYPE = 0;
};

class CRdbFUNCTIONS : public CSysTable {
 public:
  CRdbFUNCTIONS();
  int32_t ReadRow() override;
  char RDB$FUNCTION_NAME[kNameText] = {};
  int16_t RDB$FUNCTION_TYPE = 0;
  char RDB$QUERY_NAME[kNameText] = {};
  char RDB$MODULE_NAME[kFileNameText] = {};
  char RDB$ENTRYPOINT[kLongNameText] = {};
  int16_t RDB$RETURN_ARGUMENT = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 3 and later; empty or 0 in older files.
  void ResolveOptionalFields();
  const OptionalField& FunctionSource() const { return functionSource_; }
  char RDB$PACKAGE_NAME[kNameText] = {};
  int16_t RDB$DETERMINISTIC_FLAG = 0;

 private:
  void ReadOptionalFields();
  OptionalField packageName_{"RDB$PACKAGE_NAME"};
  OptionalField functionSource_{"RDB$FUNCTION_SOURCE"};
  OptionalField deterministicFlag_{"RDB$DETERMINISTIC_FLAG"};
};

class CRdbFUNCTION_ARGUMENTS : public CSysTable {
 public:
  CRdbFUNCTION_ARGUMENTS();
  int32_t ReadRow() override;
  // Appends a function's argument list and its RETURNS clause; answers the
  // number of argument rows found, or kCancelled.
  int32_t GetUdfArguments(const char* functionName, int16_t returnArgument, std::string& output);
  char RDB$FUNCTION_NAME[kNameText] = {};
  int16_t RDB$ARGUMENT_POSITION = 0;
  int16_t RDB$MECHANISM = 0;
  int16_t RDB$FIELD_TYPE = 0;
  int16_t RDB$FIELD_SCALE = 0;
  int16_t RDB$FIELD_LENGTH = 0;
  int16_t RDB$FIELD_SUB_TYPE = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$FIELD_PRECISION = 0;
  int16_t RDB$CHARACTER_LENGTH = 0;
  // Firebird 3 and later (arguments of functions written in PSQL); empty or
  // 0 in older files.
  void ResolveOptionalFields();
  const OptionalField& DefaultSource() const { return defaultSource_; }
  char RDB$PACKAGE_NAME[kNameText] = {};
  char RDB$ARGUMENT_NAME[kNameText] = {};
  char RDB$FIELD_SOURCE[kNameText] = {};
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$ARGUMENT_MECHANISM = 0;
  char RDB$FIELD_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};

 private:
  void ReadOptionalFields();
  OptionalField packageName_{"RDB$PACKAGE_NAME"};
  OptionalField argumentName_{"RDB$ARGUMENT_NAME"};
  OptionalField fieldSource_{"RDB$FIELD_SOURCE"};
  OptionalField defaultSource_{"RDB$DEFAULT_SOURCE"};
  OptionalField nullFlag_{"RDB$NULL_FLAG"};
  OptionalField argumentMechanism_{"RDB$ARGUMENT_MECHANISM"};
  OptionalField fieldName_{"RDB$FIELD_NAME"};
  OptionalField relationName_{"RDB$RELATION_NAME"};
};

class CRdbFILTERS : public CSysTable {
 public:
  CRdbFILTERS();
  int32_t ReadRow() override;
  char RDB$FUNCTION_NAME[kNameText] = {};
  char RDB$MODULE_NAME[kFileNameText] = {};
  char RDB$ENTRYPOINT[kLongNameText] = {};
  int16_t RDB$INPUT_SUB_TYPE = 0;
  int16_t RDB$OUTPUT_SUB_TYPE = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
};

class CRdbTRIGGER_MESSAGES : public CSysTable {
 public:
  CRdbTRIGGER_MESSAGES();
  int32_t ReadRow() override;
  char RDB$TRIGGER_NAME[kNameText] = {};
  int16_t RDB$MESSAGE_NUMBER = 0;
  char RDB$MESSAGE[kMessageText] = {};
};

class CRdbUSER_PRIVILEGES : public CSysTable {
 public:
  CRdbUSER_PRIVILEGES();
  int32_t ReadRow() override;
  char RDB$USER[kNameText] = {};
  char RDB$GRANTOR[kNameText] = {};
  char RDB$PRIVILEGE[2 * 6 + 1] = {};
  int16_t RDB$GRANT_OPTION = 0;
  char RDB$RELATION_NAME[kNameText] = {};
  char RDB$FIELD_NAME[kNameText] = {};
  int16_t RDB$USER_TYPE = 0;
  int16_t RDB$OBJECT_TYPE = 0;
};

class CRdbTRANSACTIONS : public CSysTable {
 public:
  CRdbTRANSACTIONS();
  int32_t ReadRow() override;
  int64_t RDB$TRANSACTION_ID = 0;
  int16_t RDB$TRANSACTION_STATE = 0;
  uint8_t RDB$TIMESTAMP[8] = {};
};

class CRdbGENERATORS : public CSysTable {
 public:
  CRdbGENERATORS();
  int32_t ReadRow() override;
  char RDB$GENERATOR_NAME[kNameText] = {};
  int16_t RDB$GENERATOR_ID = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
};

class CRdbFIELD_DIMENSIONS : public CSysTable {
 public:
  CRdbFIELD_DIMENSIONS();
  int32_t ReadRow() override;
  // Sets output to the bounds of an array domain, "[lo:hi, ...]"; 1 when a
  // bound was found (output untouched otherwise), 0, or kCancelled.
  int32_t GetDimensions(const char* domainName, int32_t dimensions, std::string& output);
  char RDB$FIELD_NAME[kNameText] = {};
  int16_t RDB$DIMENSION = 0;
  int32_t RDB$LOWER_BOUND = 0;
  int32_t RDB$UPPER_BOUND = 0;
};

class CRdbRELATION_CONSTRAINTS : public CSysTable {
 public:
  CRdbRELATION_CONSTRAINTS();
  int32_t ReadRow() override;
  char RDB$CONSTRAINT_NAME[kNameText] = {};
  char RDB$CONSTRAINT_TYPE[2 * 11 + 1] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  char RDB$DEFERRABLE[2 * 3 + 1] = {};
  char RDB$INITIALLY_DEFERRED[2 * 3 + 1] = {};
  char RDB$INDEX_NAME[kNameText] = {};
};

class CRdbREF_CONSTRAINTS : public CSysTable {
 public:
  CRdbREF_CONSTRAINTS();
  int32_t ReadRow() override;
  char RDB$CONSTRAINT_NAME[kNameText] = {};
  char RDB$CONST_NAME_UQ[kNameText] = {};
  char RDB$MATCH_OPTION[2 * 7 + 1] = {};
  char RDB$UPDATE_RULE[2 * 11 + 1] = {};
  char RDB$DELETE_RULE[2 * 11 + 1] = {};
};

class CRdbCHECK_CONSTRAINTS : public CSysTable {
 public:
  CRdbCHECK_CONSTRAINTS();
  int32_t ReadRow() override;
  char RDB$CONSTRAINT_NAME[kNameText] = {};
  char RDB$TRIGGER_NAME[kNameText] = {};
};

class CRdbLOG_FILES : public CSysTable {
 public:
  CRdbLOG_FILES();
  int32_t ReadRow() override;
  char RDB$FILE_NAME[kFileNameText] = {};
  int16_t RDB$FILE_SEQUENCE = 0;
  int32_t RDB$FILE_LENGTH = 0;
  int16_t RDB$FILE_PARTITIONS = 0;
  int32_t RDB$FILE_P_OFFSET = 0;
  int16_t RDB$FILE_FLAGS = 0;
};

class CRdbPROCEDURES : public CSysTable {
 public:
  CRdbPROCEDURES();
  int32_t ReadRow() override;
  char RDB$PROCEDURE_NAME[kNameText] = {};
  int16_t RDB$PROCEDURE_ID = 0;
  int16_t RDB$PROCEDURE_INPUTS = 0;
  int16_t RDB$PROCEDURE_OUTPUTS = 0;
  char RDB$SECURITY_CLASS[kNameText] = {};
  char RDB$OWNER_NAME[kNameText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 3 and later; empty in older files.
  void ResolveOptionalFields();
  char RDB$PACKAGE_NAME[kNameText] = {};

 private:
  void ReadOptionalFields();
  OptionalField packageName_{"RDB$PACKAGE_NAME"};
};

class CRdbPROCEDURE_PARAMETERS : public CSysTable {
 public:
  CRdbPROCEDURE_PARAMETERS();
  int32_t ReadRow() override;
  char RDB$PARAMETER_NAME[kNameText] = {};
  char RDB$PROCEDURE_NAME[kNameText] = {};
  int16_t RDB$PARAMETER_NUMBER = 0;
  int16_t RDB$PARAMETER_TYPE = 0;
  char RDB$FIELD_SOURCE[kNameText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 2 and later (defaults, NOT NULL, TYPE OF), Firebird 3 (package
  // name); empty or 0 in older files.
  void ResolveOptionalFields();
  const OptionalField& DefaultSource() const { return defaultSource_; }
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$PARAMETER_MECHANISM = 0;
  char RDB$FIELD_NAME[kNameText] = {};
  char RDB$RELATION_NAME[kNameText] = {};
  char RDB$PACKAGE_NAME[kNameText] = {};

 private:
  void ReadOptionalFields();
  OptionalField defaultSource_{"RDB$DEFAULT_SOURCE"};
  OptionalField nullFlag_{"RDB$NULL_FLAG"};
  OptionalField parameterMechanism_{"RDB$PARAMETER_MECHANISM"};
  OptionalField fieldName_{"RDB$FIELD_NAME"};
  OptionalField relationName_{"RDB$RELATION_NAME"};
  OptionalField packageName_{"RDB$PACKAGE_NAME"};
};

class CRdbCHARACTER_SETS : public CSysTable {
 public:
  CRdbCHARACTER_SETS();
  int32_t ReadRow() override;
  // This object with the row of the character set id loaded, or null.
  const CRdbCHARACTER_SETS* FindRowByKey(int16_t characterSetId);
  char RDB$CHARACTER_SET_NAME[kNameText] = {};
  char RDB$FORM_OF_USE[kNameText] = {};
  int32_t RDB$NUMBER_OF_CHARACTERS = 0;
  char RDB$DEFAULT_COLLATE_NAME[kNameText] = {};
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  char RDB$FUNCTION_NAME[kNameText] = {};
  int16_t RDB$BYTES_PER_CHARACTER = 0;
};

class CRdbCOLLATIONS : public CSysTable {
 public:
  CRdbCOLLATIONS();
  int32_t ReadRow() override;
  // This object with the row of the collation loaded, or null.
  const CRdbCOLLATIONS* FindRowByKeys(int16_t collationId, int16_t characterSetId);
  char RDB$COLLATION_NAME[kNameText] = {};
  int16_t RDB$COLLATION_ID = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$COLLATION_ATTRIBUTES = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  char RDB$FUNCTION_NAME[kNameText] = {};
};

class CRdbEXCEPTIONS : public CSysTable {
 public:
  CRdbEXCEPTIONS();
  int32_t ReadRow() override;
  char RDB$EXCEPTION_NAME[kNameText] = {};
  int32_t RDB$EXCEPTION_NUMBER = 0;
  char RDB$MESSAGE[kMessageText] = {};
  int16_t RDB$SYSTEM_FLAG = 0;
};

class CRdbROLES : public CSysTable {
 public:
  CRdbROLES();
  int32_t ReadRow() override;
  char RDB$ROLE_NAME[kNameText] = {};
  char RDB$OWNER_NAME[kNameText] = {};
};
