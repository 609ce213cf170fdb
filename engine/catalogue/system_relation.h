// A system relation as the engine knows it: for each field, in stored order,
// its name, its type and width, and the member of the row struct it fills.
// The one table serves both the record layout and the decoding of rows.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "catalogue/system_rows.h"
#include "pages/ods_version.h"
#include "records/record_format.h"

// Widths that differ between versions, as each version's own catalogue
// describes its system relations.
enum class Width : uint8_t {
  kFixed,
  kName,          // metadata names
  kEditString,
  kExternalFile,
  kFileName,
  kMessage,
  kContextName,
  kEntryPoint,
};

enum class Kind : uint8_t {
  kSmallint,
  kInteger,
  kBigint,
  kDouble,
  kTimestamp,
  kChar,
  kVarchar,
  kBlob,
  kTriggerType,    // SMALLINT before Firebird 3, BIGINT from then on
  kTransactionId,  // INTEGER before Firebird 3, BIGINT from then on
  kFromCatalogue,  // a field of newer versions, laid out only by the file's own catalogue
};

template <typename Row>
using MemberOf = std::variant<std::monostate, std::string Row::*, int16_t Row::*, int32_t Row::*, int64_t Row::*,
                              std::optional<int16_t> Row::*, BlobField Row::*, SqlSecurity Row::*,
                              OctetsField Row::*>;

template <typename Row>
struct SystemField {
  const char* name;
  Kind kind;
  Width width = Width::kFixed;
  uint16_t length = 0;  // of a text of fixed width
  int16_t subType = 0;
  MemberOf<Row> member = {};
};

template <typename Row>
struct SystemRelation {
  const char* name;
  uint16_t relationId;
  // Where a new database has the relation's first pointer page.
  uint32_t firstPointerPage;
  std::vector<SystemField<Row>> fields;
};

// The fields of a relation table in one version's layout; fields that only
// the file's catalogue lays out are left out.
template <typename Row>
std::vector<LayoutField> BuiltInLayout(const SystemRelation<Row>& relation, const OdsVersion& ods);

// Whether the table names fields that only the file's catalogue lays out.
template <typename Row>
bool HasCatalogueFields(const SystemRelation<Row>& relation) {
  for (const SystemField<Row>& field : relation.fields)
    if (field.kind == Kind::kFromCatalogue) return true;
  return false;
}

// The built-in shape of a field in one version: field type, sub type, length.
LayoutField ShapeOf(const char* name, Kind kind, Width width, uint16_t length, int16_t subType, const OdsVersion& ods);

template <typename Row>
std::vector<LayoutField> BuiltInLayout(const SystemRelation<Row>& relation, const OdsVersion& ods) {
  std::vector<LayoutField> layout;
  for (const SystemField<Row>& field : relation.fields) {
    if (field.kind == Kind::kFromCatalogue) continue;
    layout.push_back(ShapeOf(field.name, field.kind, field.width, field.length, field.subType, ods));
  }
  return layout;
}

// The 32 relations of every catalogue.
const SystemRelation<CRdbPAGES>& RdbPages();
const SystemRelation<CRdbDATABASE>& RdbDatabase();
const SystemRelation<CRdbFIELDS>& RdbFields();
const SystemRelation<CRdbINDEX_SEGMENTS>& RdbIndexSegments();
const SystemRelation<CRdbINDICES>& RdbIndices();
const SystemRelation<CRdbRELATION_FIELDS>& RdbRelationFields();
const SystemRelation<CRdbRELATIONS>& RdbRelations();
const SystemRelation<CRdbVIEW_RELATIONS>& RdbViewRelations();
const SystemRelation<CRdbFORMATS>& RdbFormats();
const SystemRelation<CRdbSECURITY_CLASSES>& RdbSecurityClasses();
const SystemRelation<CRdbFILES>& RdbFiles();
const SystemRelation<CRdbTYPES>& RdbTypes();
const SystemRelation<CRdbTRIGGERS>& RdbTriggers();
const SystemRelation<CRdbDEPENDENCIES>& RdbDependencies();
const SystemRelation<CRdbFUNCTIONS>& RdbFunctions();
const SystemRelation<CRdbFUNCTION_ARGUMENTS>& RdbFunctionArguments();
const SystemRelation<CRdbFILTERS>& RdbFilters();
const SystemRelation<CRdbTRIGGER_MESSAGES>& RdbTriggerMessages();
const SystemRelation<CRdbUSER_PRIVILEGES>& RdbUserPrivileges();
const SystemRelation<CRdbTRANSACTIONS>& RdbTransactions();
const SystemRelation<CRdbGENERATORS>& RdbGenerators();
const SystemRelation<CRdbFIELD_DIMENSIONS>& RdbFieldDimensions();
const SystemRelation<CRdbRELATION_CONSTRAINTS>& RdbRelationConstraints();
const SystemRelation<CRdbREF_CONSTRAINTS>& RdbRefConstraints();
const SystemRelation<CRdbCHECK_CONSTRAINTS>& RdbCheckConstraints();
const SystemRelation<CRdbLOG_FILES>& RdbLogFiles();
const SystemRelation<CRdbPROCEDURES>& RdbProcedures();
const SystemRelation<CRdbPROCEDURE_PARAMETERS>& RdbProcedureParameters();
const SystemRelation<CRdbCHARACTER_SETS>& RdbCharacterSets();
const SystemRelation<CRdbCOLLATIONS>& RdbCollations();
const SystemRelation<CRdbEXCEPTIONS>& RdbExceptions();
const SystemRelation<CRdbROLES>& RdbRoles();
// Relations of newer versions. Their relation ids and first pointer pages
// differ between files, and the file's own catalogue lays out their fields:
// the catalogue names them all.
const SystemRelation<CRdbPACKAGES>& RdbPackages();
const SystemRelation<CRdbAUTH_MAPPING>& RdbAuthMapping();
const SystemRelation<CRdbPUBLICATIONS>& RdbPublications();
const SystemRelation<CRdbPUBLICATION_TABLES>& RdbPublicationTables();

// One of the 32 relations of every catalogue in one version's built-in
// layout, for readers that go through them by id.
struct BuiltInRelation {
  const char* name;
  uint16_t relationId;
  uint32_t firstPointerPage;
  std::vector<LayoutField> layout;
};

// Nothing for an id outside 0..31.
std::optional<BuiltInRelation> BuiltInRelationOf(uint16_t relationId, const OdsVersion& ods);

// The longest metadata name the catalogue of that version holds, in characters.
uint16_t MetadataNameLength(const OdsVersion& ods);
