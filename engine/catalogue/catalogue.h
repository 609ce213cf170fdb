// The catalogue of the damaged database, decoded once per run: every row of
// every system relation that could be read whole, in stored order, and the
// lookups the script passes need. Where a relation holds two rows of one
// key, the first in stored order answers, as a scan would find it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/system_rows.h"

// Holds the rows in public vectors and, beside them, private maps from keys to positions in those
// vectors. Whoever loads the catalogue fills the vectors first and then calls Index; before that
// call the lookups find nothing. Afterwards the vectors should stay as they are, because the maps
// do not follow changes and the returned pointers lead straight into the vectors.
class Catalogue {
 public:
  // The member names repeat the system relations' own names; the dollar sign in an identifier is
  // an extension that the common compilers accept.
  std::vector<CRdbPAGES> m_RDB$PAGES;
  // Has no lookup, like several others below, such as the view relations, procedures and roles:
  // their rows are reached by walking the vector.
  std::vector<CRdbDATABASE> m_RDB$DATABASE;
  std::vector<CRdbFIELDS> m_RDB$FIELDS;
  std::vector<CRdbINDEX_SEGMENTS> m_RDB$INDEX_SEGMENTS;
  std::vector<CRdbINDICES> m_RDB$INDICES;
  // Links a table to its columns, and each column to the domain in m_RDB$FIELDS that carries its
  // type.
  std::vector<CRdbRELATION_FIELDS> m_RDB$RELATION_FIELDS;
  std::vector<CRdbRELATIONS> m_RDB$RELATIONS;
  std::vector<CRdbVIEW_RELATIONS> m_RDB$VIEW_RELATIONS;
  std::vector<CRdbFORMATS> m_RDB$FORMATS;
  std::vector<CRdbSECURITY_CLASSES> m_RDB$SECURITY_CLASSES;
  std::vector<CRdbFILES> m_RDB$FILES;
  std::vector<CRdbTYPES> m_RDB$TYPES;
  std::vector<CRdbTRIGGERS> m_RDB$TRIGGERS;
  std::vector<CRdbDEPENDENCIES> m_RDB$DEPENDENCIES;
  std::vector<CRdbFUNCTIONS> m_RDB$FUNCTIONS;
  std::vector<CRdbFUNCTION_ARGUMENTS> m_RDB$FUNCTION_ARGUMENTS;
  std::vector<CRdbFILTERS> m_RDB$FILTERS;
  std::vector<CRdbTRIGGER_MESSAGES> m_RDB$TRIGGER_MESSAGES;
  std::vector<CRdbUSER_PRIVILEGES> m_RDB$USER_PRIVILEGES;
  std::vector<CRdbTRANSACTIONS> m_RDB$TRANSACTIONS;
  std::vector<CRdbGENERATORS> m_RDB$GENERATORS;
  std::vector<CRdbFIELD_DIMENSIONS> m_RDB$FIELD_DIMENSIONS;
  // The only map over these rows goes by index name, so a constraint without an index, such as a
  // CHECK, has to be found by walking the vector.
  std::vector<CRdbRELATION_CONSTRAINTS> m_RDB$RELATION_CONSTRAINTS;
  std::vector<CRdbREF_CONSTRAINTS> m_RDB$REF_CONSTRAINTS;
  std::vector<CRdbCHECK_CONSTRAINTS> m_RDB$CHECK_CONSTRAINTS;
  std::vector<CRdbLOG_FILES> m_RDB$LOG_FILES;
  std::vector<CRdbPROCEDURES> m_RDB$PROCEDURES;
  std::vector<CRdbPROCEDURE_PARAMETERS> m_RDB$PROCEDURE_PARAMETERS;
  std::vector<CRdbCHARACTER_SETS> m_RDB$CHARACTER_SETS;
  std::vector<CRdbCOLLATIONS> m_RDB$COLLATIONS;
  std::vector<CRdbEXCEPTIONS> m_RDB$EXCEPTIONS;
  std::vector<CRdbROLES> m_RDB$ROLES;
  // Firebird 3 and later.
  std::vector<CRdbPACKAGES> m_RDB$PACKAGES;
  std::vector<CRdbAUTH_MAPPING> m_RDB$AUTH_MAPPING;
  // Firebird 4 and later.
  std::vector<CRdbPUBLICATIONS> m_RDB$PUBLICATIONS;
  std::vector<CRdbPUBLICATION_TABLES> m_RDB$PUBLICATION_TABLES;

  // Builds the lookups; call once the rows are in.
  void Index();

  // The lookups for a single row return null when the key is unknown, which a damaged database
  // makes an ordinary case, so test before use. The catalogue keeps ownership of the row.
  const CRdbFIELDS* Domain(std::string_view name) const;
  // The two overloads use separate maps, so a row with a damaged name can still be found by its
  // number, and the other way round.
  const CRdbRELATIONS* Relation(int16_t relationId) const;
  const CRdbRELATIONS* Relation(std::string_view name) const;
  const CRdbINDICES* IndexNamed(std::string_view name) const;
  const CRdbTRIGGERS* Trigger(std::string_view name) const;
  const CRdbGENERATORS* Generator(std::string_view name) const;
  // Gives one row even where the constraint has several, one for each of its triggers.
  const CRdbCHECK_CONSTRAINTS* CheckConstraint(std::string_view constraintName) const;
  // The CHECK constraint that a trigger enforces, if any.
  const CRdbCHECK_CONSTRAINTS* ConstraintOfTrigger(std::string_view triggerName) const;
  const CRdbREF_CONSTRAINTS* RefConstraint(std::string_view constraintName) const;
  // The constraint that an index backs, if any.
  const CRdbRELATION_CONSTRAINTS* ConstraintOfIndex(std::string_view indexName) const;
  const CRdbCHARACTER_SETS* CharacterSet(int16_t characterSetId) const;
  // Needs both ids, since a collation id is unique only within its character set.
  const CRdbCOLLATIONS* Collation(int16_t collationId, int16_t characterSetId) const;

  // All rows of one key, in stored order.
  std::vector<const CRdbRELATION_FIELDS*> RelationFields(std::string_view relationName) const;
  // For an index over several columns the order of the segments matters, and stored order does not
  // promise it; the position field in each row does.
  std::vector<const CRdbINDEX_SEGMENTS*> IndexSegments(std::string_view indexName) const;
  std::vector<const CRdbFORMATS*> Formats(int16_t relationId) const;
  std::vector<const CRdbPAGES*> Pages(int16_t relationId) const;
  // One row for each dimension of an array domain, so a domain that is not an array normally gives
  // an empty list.
  std::vector<const CRdbFIELD_DIMENSIONS*> Dimensions(std::string_view fieldName) const;
  std::vector<const CRdbFUNCTION_ARGUMENTS*> FunctionArguments(std::string_view functionName) const;
  std::vector<const CRdbPROCEDURE_PARAMETERS*> ProcedureParameters(std::string_view procedureName) const;

 private:
  // The maps hold positions and not pointers, so they stay right when a vector moves its storage
  // or the whole catalogue is copied.
  std::unordered_map<std::string, size_t> domains_;
  std::unordered_map<std::string, size_t> relationsByName_;
  std::unordered_map<int16_t, size_t> relationsById_;
  std::unordered_map<std::string, size_t> indices_;
  std::unordered_map<std::string, size_t> triggers_;
  std::unordered_map<std::string, size_t> generators_;
  std::unordered_map<std::string, size_t> checkConstraints_;
  // A second map over m_RDB$CHECK_CONSTRAINTS, keyed by trigger; both must be rebuilt when those
  // rows change.
  std::unordered_map<std::string, size_t> constraintsByTrigger_;
  std::unordered_map<std::string, size_t> refConstraints_;
  std::unordered_map<std::string, size_t> constraintsByIndex_;
  std::unordered_map<int16_t, size_t> characterSets_;
  // The key packs two 16-bit ids into one 32-bit number, so that a plain integer hash will do.
  std::unordered_map<int32_t, size_t> collations_;
  // From here on each key leads to a list of positions, kept in ascending order.
  std::unordered_map<std::string, std::vector<size_t>> relationFields_;
  std::unordered_map<std::string, std::vector<size_t>> indexSegments_;
  std::unordered_map<int16_t, std::vector<size_t>> formats_;
  std::unordered_map<int16_t, std::vector<size_t>> pages_;
  std::unordered_map<std::string, std::vector<size_t>> dimensions_;
  std::unordered_map<std::string, std::vector<size_t>> functionArguments_;
  std::unordered_map<std::string, std::vector<size_t>> procedureParameters_;
};
