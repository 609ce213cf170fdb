/*
 * Builds hash lookups over the decoded system rows and answers queries from them. Index fills two
 * kinds of map: one keeps a single row position per key, the other a list of positions. The query
 * methods turn these positions back into pointers to rows through First and All. A map and the row
 * vector it was built from must be passed together, since a position means nothing in another
 * vector.
 */
#include "catalogue/catalogue.h"

namespace {

// The first row of each key.
template <typename Key, typename Row, typename KeyOf>
void IndexFirst(std::unordered_map<Key, size_t>& index, const std::vector<Row>& rows, KeyOf keyOf) {
  // Clearing first lets Index run again after the rows have changed. try_emplace leaves an
  // existing entry alone, so if rows 4 and 9 share a key, the map keeps 4.
  index.clear();
  for (size_t i = 0; i < rows.size(); ++i) index.try_emplace(Key(keyOf(rows[i])), i);
}

// Every row of each key, in stored order.
template <typename Key, typename Row, typename KeyOf>
void IndexAll(std::unordered_map<Key, std::vector<size_t>>& index, const std::vector<Row>& rows, KeyOf keyOf) {
  index.clear();
  // The first row of a key makes an empty list through operator[]. As i only grows, each list is
  // in ascending order without a sort.
  for (size_t i = 0; i < rows.size(); ++i) index[Key(keyOf(rows[i]))].push_back(i);
}

// Gives null for an unknown key. A string_view is copied into a std::string because the map looks
// up by its own key type; the match is exact, so letter case and trailing blanks count.
template <typename Key, typename Row, typename Wanted>
const Row* First(const std::unordered_map<Key, size_t>& index, const std::vector<Row>& rows, const Wanted& key) {
  const auto found = index.find(Key(key));
  return found != index.end() ? &rows[found->second] : nullptr;
}

// An unknown key gives an empty vector, so callers can loop over the result without a check. The
// pointers refer to the rows themselves and hold only while the row vector is unchanged.
template <typename Key, typename Row, typename Wanted>
std::vector<const Row*> All(const std::unordered_map<Key, std::vector<size_t>>& index, const std::vector<Row>& rows,
                            const Wanted& key) {
  std::vector<const Row*> found;
  const auto positions = index.find(Key(key));
  if (positions == index.end()) return found;
  for (size_t i : positions->second) found.push_back(&rows[i]);
  return found;
}

// Collations are known by their id within their character set.
int32_t CollationKey(int16_t collationId, int16_t characterSetId) {
  // The collation id fills the upper 16 bits and the character set id the lower: collation 1 of
  // character set 4 gives 65536 + 4 = 65540. Going through uint16_t stops a negative character set
  // id from spreading its sign bits over the collation half.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(collationId)) << 16 |
                              static_cast<uint16_t>(characterSetId));
}

}  // namespace

// Each map is rebuilt from nothing, so rows added later stay unknown to the lookups until this
// runs again. Each key chosen here must match the one its query method searches with.
void Catalogue::Index() {
  IndexFirst(domains_, m_RDB$FIELDS, [](const CRdbFIELDS& r) { return r.RDB$FIELD_NAME; });
  // Relations get two maps over the same rows, as some callers know the name and others only the
  // number.
  IndexFirst(relationsByName_, m_RDB$RELATIONS, [](const CRdbRELATIONS& r) { return r.RDB$RELATION_NAME; });
  IndexFirst(relationsById_, m_RDB$RELATIONS, [](const CRdbRELATIONS& r) { return r.RDB$RELATION_ID; });
  IndexFirst(indices_, m_RDB$INDICES, [](const CRdbINDICES& r) { return r.RDB$INDEX_NAME; });
  IndexFirst(triggers_, m_RDB$TRIGGERS, [](const CRdbTRIGGERS& r) { return r.RDB$TRIGGER_NAME; });
  IndexFirst(generators_, m_RDB$GENERATORS, [](const CRdbGENERATORS& r) { return r.RDB$GENERATOR_NAME; });
  // Firebird keeps one row for each trigger behind a CHECK constraint. By constraint name only the
  // first of them is found, while the map by trigger name below leads from each trigger back to
  // its constraint.
  IndexFirst(checkConstraints_, m_RDB$CHECK_CONSTRAINTS,
             [](const CRdbCHECK_CONSTRAINTS& r) { return r.RDB$CONSTRAINT_NAME; });
  IndexFirst(constraintsByTrigger_, m_RDB$CHECK_CONSTRAINTS,
             [](const CRdbCHECK_CONSTRAINTS& r) { return r.RDB$TRIGGER_NAME; });
  IndexFirst(refConstraints_, m_RDB$REF_CONSTRAINTS, [](const CRdbREF_CONSTRAINTS& r) { return r.RDB$CONSTRAINT_NAME; });
  IndexFirst(constraintsByIndex_, m_RDB$RELATION_CONSTRAINTS,
             [](const CRdbRELATION_CONSTRAINTS& r) { return r.RDB$INDEX_NAME; });
  IndexFirst(characterSets_, m_RDB$CHARACTER_SETS, [](const CRdbCHARACTER_SETS& r) { return r.RDB$CHARACTER_SET_ID; });
  // Collation ids repeat between character sets, so the id alone would mix up collations of
  // different sets.
  IndexFirst(collations_, m_RDB$COLLATIONS,
             [](const CRdbCOLLATIONS& r) { return CollationKey(r.RDB$COLLATION_ID, r.RDB$CHARACTER_SET_ID); });
  // From here on several rows per key are normal, such as the columns of one table, so each of
  // them is kept.
  IndexAll(relationFields_, m_RDB$RELATION_FIELDS, [](const CRdbRELATION_FIELDS& r) { return r.RDB$RELATION_NAME; });
  IndexAll(indexSegments_, m_RDB$INDEX_SEGMENTS, [](const CRdbINDEX_SEGMENTS& r) { return r.RDB$INDEX_NAME; });
  IndexAll(formats_, m_RDB$FORMATS, [](const CRdbFORMATS& r) { return r.RDB$RELATION_ID; });
  IndexAll(pages_, m_RDB$PAGES, [](const CRdbPAGES& r) { return r.RDB$RELATION_ID; });
  IndexAll(dimensions_, m_RDB$FIELD_DIMENSIONS, [](const CRdbFIELD_DIMENSIONS& r) { return r.RDB$FIELD_NAME; });
  IndexAll(functionArguments_, m_RDB$FUNCTION_ARGUMENTS,
           [](const CRdbFUNCTION_ARGUMENTS& r) { return r.RDB$FUNCTION_NAME; });
  IndexAll(procedureParameters_, m_RDB$PROCEDURE_PARAMETERS,
           [](const CRdbPROCEDURE_PARAMETERS& r) { return r.RDB$PROCEDURE_NAME; });
}

const CRdbFIELDS* Catalogue::Domain(std::string_view name) const { return First(domains_, m_RDB$FIELDS, name); }

const CRdbRELATIONS* Catalogue::Relation(int16_t relationId) const {
  return First(relationsById_, m_RDB$RELATIONS, relationId);
}

const CRdbRELATIONS* Catalogue::Relation(std::string_view name) const {
  return First(relationsByName_, m_RDB$RELATIONS, name);
}

const CRdbINDICES* Catalogue::IndexNamed(std::string_view name) const { return First(indices_, m_RDB$INDICES, name); }

const CRdbTRIGGERS* Catalogue::Trigger(std::string_view name) const { return First(triggers_, m_RDB$TRIGGERS, name); }

const CRdbGENERATORS* Catalogue::Generator(std::string_view name) const {
  return First(generators_, m_RDB$GENERATORS, name);
}

const CRdbCHECK_CONSTRAINTS* Catalogue::CheckConstraint(std::string_view constraintName) const {
  return First(checkConstraints_, m_RDB$CHECK_CONSTRAINTS, constraintName);
}

const CRdbCHECK_CONSTRAINTS* Catalogue::ConstraintOfTrigger(std::string_view triggerName) const {
  return First(constraintsByTrigger_, m_RDB$CHECK_CONSTRAINTS, triggerName);
}

const CRdbREF_CONSTRAINTS* Catalogue::RefConstraint(std::string_view constraintName) const {
  return First(refConstraints_, m_RDB$REF_CONSTRAINTS, constraintName);
}

// Null means that no constraint row names this index, so it stands on its own.
const CRdbRELATION_CONSTRAINTS* Catalogue::ConstraintOfIndex(std::string_view indexName) const {
  return First(constraintsByIndex_, m_RDB$RELATION_CONSTRAINTS, indexName);
}

const CRdbCHARACTER_SETS* Catalogue::CharacterSet(int16_t characterSetId) const {
  return First(characterSets_, m_RDB$CHARACTER_SETS, characterSetId);
}

// Builds the key with the same function as Index, in the same argument order; swapping the two ids
// would find another collation or none.
const CRdbCOLLATIONS* Catalogue::Collation(int16_t collationId, int16_t characterSetId) const {
  return First(collations_, m_RDB$COLLATIONS, CollationKey(collationId, characterSetId));
}

// Stored order need not be column order; a caller that needs the columns by position must sort by
// the position field.
std::vector<const CRdbRELATION_FIELDS*> Catalogue::RelationFields(std::string_view relationName) const {
  return All(relationFields_, m_RDB$RELATION_FIELDS, relationName);
}

std::vector<const CRdbINDEX_SEGMENTS*> Catalogue::IndexSegments(std::string_view indexName) const {
  return All(indexSegments_, m_RDB$INDEX_SEGMENTS, indexName);
}

// One relation can have several formats, since Firebird adds one when the table's structure
// changes and old records keep the format they were written with.
std::vector<const CRdbFORMATS*> Catalogue::Formats(int16_t relationId) const {
  return All(formats_, m_RDB$FORMATS, relationId);
}

std::vector<const CRdbPAGES*> Catalogue::Pages(int16_t relationId) const { return All(pages_, m_RDB$PAGES, relationId); }

std::vector<const CRdbFIELD_DIMENSIONS*> Catalogue::Dimensions(std::string_view fieldName) const {
  return All(dimensions_, m_RDB$FIELD_DIMENSIONS, fieldName);
}

std::vector<const CRdbFUNCTION_ARGUMENTS*> Catalogue::FunctionArguments(std::string_view functionName) const {
  return All(functionArguments_, m_RDB$FUNCTION_ARGUMENTS, functionName);
}

// Matches on the procedure name alone, so input and output parameters come back together in one
// list.
std::vector<const CRdbPROCEDURE_PARAMETERS*> Catalogue::ProcedureParameters(std::string_view procedureName) const {
  return All(procedureParameters_, m_RDB$PROCEDURE_PARAMETERS, procedureName);
}
