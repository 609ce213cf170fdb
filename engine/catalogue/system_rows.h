// The rows of the catalogue's system relations as the engine keeps them once
// decoded: one struct per relation, one member per field the engine reads.
// Texts are the stored bytes without their trailing spaces, up to a first
// zero byte; a NULL value leaves its member empty or zero. Which field of the
// record fills which member is said once, in system_relations.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A blob field of a row, read with the row.
struct BlobField {
  bool isNull = true;
  std::string bytes;  // empty also when the blob cannot be read

  // The blob as a source text: up to its first zero byte, as the server reads it.
  std::string_view Text() const {
    const std::string_view all = bytes;
    return all.substr(0, all.find('\0'));
  }
};

// A CHAR of character set OCTETS: the stored bytes as they are, zeros and
// spaces included; empty when NULL.
struct OctetsField {
  std::string bytes;
};

// The SQL SECURITY of an object (Firebird 4 and later): true for DEFINER,
// false for INVOKER; unset where the object leaves it to the database's
// default, and in files of older versions.
using SqlSecurity = std::optional<bool>;

struct CRdbPAGES {
  int32_t RDB$PAGE_NUMBER = 0;
  int16_t RDB$RELATION_ID = 0;
  int32_t RDB$PAGE_SEQUENCE = 0;
  int16_t RDB$PAGE_TYPE = 0;
};

struct CRdbDATABASE {
  BlobField RDB$DESCRIPTION;
  std::string RDB$SECURITY_CLASS;
  std::string RDB$CHARACTER_SET_NAME;
  // Firebird 4 and later: the default of objects that set none.
  SqlSecurity RDB$SQL_SECURITY;
};

struct CRdbFIELDS {
  std::string RDB$FIELD_NAME;
  BlobField RDB$DESCRIPTION;
  BlobField RDB$VALIDATION_SOURCE;
  BlobField RDB$COMPUTED_SOURCE;
  BlobField RDB$DEFAULT_SOURCE;
  // The BLR the server runs, kept beside each source.
  BlobField RDB$VALIDATION_BLR;
  BlobField RDB$COMPUTED_BLR;
  BlobField RDB$DEFAULT_VALUE;
  int16_t RDB$FIELD_LENGTH = 0;
  int16_t RDB$FIELD_SCALE = 0;
  int16_t RDB$FIELD_TYPE = 0;
  int16_t RDB$FIELD_SUB_TYPE = 0;
  int32_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$SEGMENT_LENGTH = 0;
  int16_t RDB$DIMENSIONS = 0;
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$CHARACTER_LENGTH = 0;
  int16_t RDB$COLLATION_ID = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$FIELD_PRECISION = 0;
};

struct CRdbINDEX_SEGMENTS {
  std::string RDB$INDEX_NAME;
  std::string RDB$FIELD_NAME;
  int16_t RDB$FIELD_POSITION = 0;
};

struct CRdbINDICES {
  std::string RDB$INDEX_NAME;
  std::string RDB$RELATION_NAME;
  int16_t RDB$UNIQUE_FLAG = 0;
  int16_t RDB$SEGMENT_COUNT = 0;
  int16_t RDB$INDEX_INACTIVE = 0;
  int16_t RDB$INDEX_TYPE = 0;
  std::string RDB$FOREIGN_KEY;
  int16_t RDB$SYSTEM_FLAG = 0;
  BlobField RDB$EXPRESSION_SOURCE;
  BlobField RDB$EXPRESSION_BLR;
  BlobField RDB$DESCRIPTION;
  // Firebird 5's partial index: the rows it holds, "WHERE ..." as written.
  BlobField RDB$CONDITION_SOURCE;
  BlobField RDB$CONDITION_BLR;
};

struct CRdbRELATION_FIELDS {
  std::string RDB$FIELD_NAME;
  std::string RDB$RELATION_NAME;
  std::string RDB$FIELD_SOURCE;
  int16_t RDB$FIELD_POSITION = 0;
  int16_t RDB$FIELD_ID = 0;
  int16_t RDB$VIEW_CONTEXT = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$NULL_FLAG = 0;
  BlobField RDB$DEFAULT_SOURCE;
  BlobField RDB$DEFAULT_VALUE;
  // A view's column: the field of its context's relation it shows, empty
  // for a column of an expression.
  std::string RDB$BASE_FIELD;
  // Set only where the column names a collation of its own.
  std::optional<int16_t> RDB$COLLATION_ID;
  BlobField RDB$DESCRIPTION;
  // Firebird 3 and later: the sequence of an identity column, and whether
  // it is GENERATED ALWAYS (0) or BY DEFAULT (1).
  std::string RDB$GENERATOR_NAME;
  std::optional<int16_t> RDB$IDENTITY_TYPE;
};

struct CRdbRELATIONS {
  BlobField RDB$VIEW_SOURCE;
  BlobField RDB$VIEW_BLR;
  BlobField RDB$DESCRIPTION;
  int16_t RDB$RELATION_ID = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$FORMAT = 0;
  int16_t RDB$FIELD_ID = 0;
  std::string RDB$RELATION_NAME;
  std::string RDB$OWNER_NAME;
  int16_t RDB$FLAGS = 0;
  // Firebird 4 and later.
  SqlSecurity RDB$SQL_SECURITY;
};

struct CRdbVIEW_RELATIONS {
  std::string RDB$VIEW_NAME;
  std::string RDB$RELATION_NAME;
  int16_t RDB$VIEW_CONTEXT = 0;
};

struct CRdbFORMATS {
  int16_t RDB$RELATION_ID = 0;
  int16_t RDB$FORMAT = 0;
  BlobField RDB$DESCRIPTOR;
};

struct CRdbSECURITY_CLASSES {
  std::string RDB$SECURITY_CLASS;
};

struct CRdbFILES {
  std::string RDB$FILE_NAME;
  int16_t RDB$FILE_SEQUENCE = 0;
  int32_t RDB$FILE_START = 0;
  int32_t RDB$FILE_LENGTH = 0;
  int16_t RDB$SHADOW_NUMBER = 0;
};

struct CRdbTYPES {
  std::string RDB$FIELD_NAME;
  int16_t RDB$TYPE = 0;
  std::string RDB$TYPE_NAME;
};

struct CRdbTRIGGERS {
  std::string RDB$TRIGGER_NAME;
  std::string RDB$RELATION_NAME;
  int16_t RDB$TRIGGER_SEQUENCE = 0;
  int64_t RDB$TRIGGER_TYPE = 0;
  BlobField RDB$TRIGGER_SOURCE;
  BlobField RDB$TRIGGER_BLR;
  BlobField RDB$DESCRIPTION;
  int16_t RDB$TRIGGER_INACTIVE = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$FLAGS = 0;
  // Firebird 3 and later: the engine and entry point of a trigger of an
  // external engine; Firebird 4 and later: its SQL SECURITY.
  std::string RDB$ENGINE_NAME;
  std::string RDB$ENTRYPOINT;
  SqlSecurity RDB$SQL_SECURITY;
};

struct CRdbDEPENDENCIES {
  std::string RDB$DEPENDENT_NAME;
  std::string RDB$DEPENDED_ON_NAME;
  int16_t RDB$DEPENDENT_TYPE = 0;
  int16_t RDB$DEPENDED_ON_TYPE = 0;
};

struct CRdbFUNCTIONS {
  std::string RDB$FUNCTION_NAME;
  BlobField RDB$DESCRIPTION;
  std::string RDB$MODULE_NAME;
  std::string RDB$ENTRYPOINT;
  int16_t RDB$RETURN_ARGUMENT = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 3 and later.
  std::string RDB$PACKAGE_NAME;
  BlobField RDB$FUNCTION_SOURCE;
  int16_t RDB$DETERMINISTIC_FLAG = 0;
  // The engine of a function of an external engine (its entry point is
  // RDB$ENTRYPOINT); Firebird 4 and later: its SQL SECURITY.
  std::string RDB$ENGINE_NAME;
  SqlSecurity RDB$SQL_SECURITY;
};

struct CRdbFUNCTION_ARGUMENTS {
  std::string RDB$FUNCTION_NAME;
  int16_t RDB$ARGUMENT_POSITION = 0;
  int16_t RDB$MECHANISM = 0;
  int16_t RDB$FIELD_TYPE = 0;
  int16_t RDB$FIELD_SCALE = 0;
  int16_t RDB$FIELD_LENGTH = 0;
  int16_t RDB$FIELD_SUB_TYPE = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$FIELD_PRECISION = 0;
  int16_t RDB$CHARACTER_LENGTH = 0;
  // Firebird 3 and later (arguments of functions written in PSQL).
  std::string RDB$PACKAGE_NAME;
  std::string RDB$ARGUMENT_NAME;
  std::string RDB$FIELD_SOURCE;
  BlobField RDB$DEFAULT_SOURCE;
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$ARGUMENT_MECHANISM = 0;
  std::string RDB$FIELD_NAME;
  std::string RDB$RELATION_NAME;
  BlobField RDB$DESCRIPTION;
};

struct CRdbFILTERS {
  std::string RDB$FUNCTION_NAME;
  std::string RDB$MODULE_NAME;
  std::string RDB$ENTRYPOINT;
  int16_t RDB$INPUT_SUB_TYPE = 0;
  int16_t RDB$OUTPUT_SUB_TYPE = 0;
};

struct CRdbTRIGGER_MESSAGES {
  std::string RDB$TRIGGER_NAME;
  int16_t RDB$MESSAGE_NUMBER = 0;
  std::string RDB$MESSAGE;
};

struct CRdbUSER_PRIVILEGES {
  std::string RDB$USER;
  std::string RDB$GRANTOR;
  std::string RDB$PRIVILEGE;
  int16_t RDB$GRANT_OPTION = 0;
  std::string RDB$RELATION_NAME;
  std::string RDB$FIELD_NAME;
  int16_t RDB$USER_TYPE = 0;
  int16_t RDB$OBJECT_TYPE = 0;
};

struct CRdbTRANSACTIONS {
  int64_t RDB$TRANSACTION_ID = 0;
  int16_t RDB$TRANSACTION_STATE = 0;
};

struct CRdbGENERATORS {
  std::string RDB$GENERATOR_NAME;
  int16_t RDB$GENERATOR_ID = 0;
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 2 and later (description), Firebird 3 (initial value, step).
  BlobField RDB$DESCRIPTION;
  int64_t RDB$INITIAL_VALUE = 0;
  int32_t RDB$GENERATOR_INCREMENT = 1;
};

struct CRdbFIELD_DIMENSIONS {
  std::string RDB$FIELD_NAME;
  int16_t RDB$DIMENSION = 0;
  int32_t RDB$LOWER_BOUND = 0;
  int32_t RDB$UPPER_BOUND = 0;
};

struct CRdbRELATION_CONSTRAINTS {
  std::string RDB$CONSTRAINT_NAME;
  std::string RDB$CONSTRAINT_TYPE;
  std::string RDB$RELATION_NAME;
  std::string RDB$INDEX_NAME;
};

struct CRdbREF_CONSTRAINTS {
  std::string RDB$CONSTRAINT_NAME;
  std::string RDB$CONST_NAME_UQ;
  std::string RDB$UPDATE_RULE;
  std::string RDB$DELETE_RULE;
};

struct CRdbCHECK_CONSTRAINTS {
  std::string RDB$CONSTRAINT_NAME;
  std::string RDB$TRIGGER_NAME;
};

struct CRdbLOG_FILES {
  std::string RDB$FILE_NAME;
};

struct CRdbPROCEDURES {
  std::string RDB$PROCEDURE_NAME;
  int16_t RDB$PROCEDURE_ID = 0;
  int16_t RDB$PROCEDURE_INPUTS = 0;
  int16_t RDB$PROCEDURE_OUTPUTS = 0;
  BlobField RDB$DESCRIPTION;
  BlobField RDB$PROCEDURE_SOURCE;
  std::string RDB$OWNER_NAME;
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 3 and later: the package, and the engine and entry point of a
  // procedure of an external engine; Firebird 4 and later: its SQL SECURITY.
  std::string RDB$PACKAGE_NAME;
  std::string RDB$ENGINE_NAME;
  std::string RDB$ENTRYPOINT;
  SqlSecurity RDB$SQL_SECURITY;
};

struct CRdbPROCEDURE_PARAMETERS {
  std::string RDB$PARAMETER_NAME;
  std::string RDB$PROCEDURE_NAME;
  int16_t RDB$PARAMETER_NUMBER = 0;
  int16_t RDB$PARAMETER_TYPE = 0;
  std::string RDB$FIELD_SOURCE;
  BlobField RDB$DESCRIPTION;
  int16_t RDB$SYSTEM_FLAG = 0;
  // Firebird 2 and later (defaults, NOT NULL, TYPE OF), Firebird 3 (package name).
  BlobField RDB$DEFAULT_SOURCE;
  int16_t RDB$NULL_FLAG = 0;
  int16_t RDB$PARAMETER_MECHANISM = 0;
  std::string RDB$FIELD_NAME;
  std::string RDB$RELATION_NAME;
  std::string RDB$PACKAGE_NAME;
};

struct CRdbCHARACTER_SETS {
  std::string RDB$CHARACTER_SET_NAME;
  std::string RDB$DEFAULT_COLLATE_NAME;
  int16_t RDB$CHARACTER_SET_ID = 0;
  int16_t RDB$BYTES_PER_CHARACTER = 0;
};

struct CRdbCOLLATIONS {
  std::string RDB$COLLATION_NAME;
  int16_t RDB$COLLATION_ID = 0;
  int16_t RDB$CHARACTER_SET_ID = 0;
};

struct CRdbEXCEPTIONS {
  std::string RDB$EXCEPTION_NAME;
  int32_t RDB$EXCEPTION_NUMBER = 0;
  std::string RDB$MESSAGE;
  BlobField RDB$DESCRIPTION;
  int16_t RDB$SYSTEM_FLAG = 0;
};

struct CRdbROLES {
  std::string RDB$ROLE_NAME;
  std::string RDB$OWNER_NAME;
  // Firebird 2 and later.
  BlobField RDB$DESCRIPTION;
  // Firebird 4 and later: bit n of the 8 bytes (least significant bit of
  // the first byte first) grants system privilege n.
  OctetsField RDB$SYSTEM_PRIVILEGES;
};

// Firebird 3 and later; the file's own catalogue lays out all its fields.
struct CRdbPACKAGES {
  std::string RDB$PACKAGE_NAME;
  BlobField RDB$PACKAGE_HEADER_SOURCE;
  BlobField RDB$PACKAGE_BODY_SOURCE;
  int16_t RDB$SYSTEM_FLAG = 0;
  BlobField RDB$DESCRIPTION;
  // Firebird 4 and later.
  SqlSecurity RDB$SQL_SECURITY;
};

// Firebird 3 and later: the mappings of the database from what an
// authentication found to a user or role. NULL texts are empty.
struct CRdbAUTH_MAPPING {
  std::string RDB$MAP_NAME;
  // 'P' a plugin (RDB$MAP_PLUGIN, any when empty), 'S' any plugin server
  // wide, 'M' another mapping, '*' any method.
  std::string RDB$MAP_USING;
  std::string RDB$MAP_PLUGIN;
  std::string RDB$MAP_DB;
  std::string RDB$MAP_FROM_TYPE;
  // '*' for any name of the type.
  std::string RDB$MAP_FROM;
  // 0 a user, 1 a role.
  int16_t RDB$MAP_TO_TYPE = 0;
  std::string RDB$MAP_TO;
  int16_t RDB$SYSTEM_FLAG = 0;
};

// Firebird 4 and later: the publications for replication (RDB$DEFAULT, the
// database's own) and the tables each includes.
struct CRdbPUBLICATIONS {
  std::string RDB$PUBLICATION_NAME;
  int16_t RDB$SYSTEM_FLAG = 0;
  int16_t RDB$ACTIVE_FLAG = 0;
};

struct CRdbPUBLICATION_TABLES {
  std::string RDB$PUBLICATION_NAME;
  std::string RDB$TABLE_NAME;
};
