// SQL text of the BLR the server stores beside a source text and runs: a
// default, a check, a computed column, an expression index, a check
// constraint's trigger, a view's selection. The BLR comes from a damaged
// file like everything else: every read is bounds-checked, nesting is
// limited, and a verb this reader does not know makes the whole text
// "cannot", never a guess. What it writes is made of names quoted by
// SqlName, literals quoted with their apostrophes doubled and the verbs'
// own keywords, so no byte of the file can end the statement it stands in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the BLR is, and so how its text is framed.
enum class BlrUse {
  kDefault,          // "DEFAULT <value>"
  kDomainCheck,      // "CHECK (<condition>)", field 0 of stream 0 being VALUE
  kComputed,         // "(<value>)" of a computed column or expression index
  kCheckConstraint,  // "CHECK (...)" of the trigger that aborts when the check fails
  kIndexCondition,   // "WHERE <condition>" of a partial index (Firebird 5)
};

// The name of a relation's field by its id, for BLR that names fields by
// number (blr_fid); nothing when the catalogue does not know it.
using BlrFieldName = std::function<std::optional<std::string>(std::string_view relation, int32_t fieldId)>;
// The name of a relation by its id (blr_rid).
using BlrRelationName = std::function<std::optional<std::string>(int32_t relationId)>;

struct BlrCatalogue {
  BlrFieldName fieldName;
  BlrRelationName relationName;
};

// The text, or nothing with why set ("it holds verb 213", "it ends early").
std::optional<std::string> DecompiledBlr(std::string_view blr, BlrUse use, std::string& why);

// The BlrText of SourceOrBlr for this BLR; none for an empty one.
std::function<std::optional<std::string>(std::string& why)> BlrTextOf(std::string_view blr, BlrUse use);

// One column of a view: a field of one of the view's streams (its context
// and base field), or the expression over them that RDB$COMPUTED_BLR of the
// column's source holds.
struct BlrViewColumn {
  int32_t context = 0;
  std::string baseField;
  std::string computedBlr;
};

// The SELECT of a view from RDB$VIEW_BLR and its columns in order.
std::optional<std::string> DecompiledView(std::string_view viewBlr, const std::vector<BlrViewColumn>& columns,
                                          const BlrCatalogue& catalogue, std::string& why);
