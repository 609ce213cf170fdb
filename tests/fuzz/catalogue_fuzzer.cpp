// The rows of each system relation, decoded through the relation's own
// field table from data pages in its built-in layout. Input: the relation
// (a byte: one of the 36 the engine knows), then a page image whose pages
// are the relation's data pages in sequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/relation_reader.h"
#include "catalogue/system_relation.h"
#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"

namespace {

// One reader a relation, version and page size for the whole run: laying
// out the relation's fields anew would cost more than most inputs take.
template <typename Row>
size_t ReadRowsOf(const SystemRelation<Row>& relation, const PageImage& image) {
  static std::map<std::pair<const PageReader*, const ReadContext*>, std::unique_ptr<RelationReader<Row>>> readers;
  std::unique_ptr<RelationReader<Row>>& reader = readers[{&image.Reader(), &image.Context()}];
  if (!reader) {
    reader = std::make_unique<RelationReader<Row>>(relation, BuiltInLayout(relation, image.Context().ods),
                                                   image.Reader(), image.Context(), nullptr);
  }
  return reader->Read(image.AsRelationPages()).size();
}

template <auto Relation>
size_t ReadRows(const PageImage& image) {
  return ReadRowsOf(Relation(), image);
}

constexpr std::array<size_t (*)(const PageImage&), 36> kRelations = {
    ReadRows<RdbPages>,          ReadRows<RdbDatabase>,          ReadRows<RdbFields>,
    ReadRows<RdbIndexSegments>,  ReadRows<RdbIndices>,           ReadRows<RdbRelationFields>,
    ReadRows<RdbRelations>,      ReadRows<RdbViewRelations>,     ReadRows<RdbFormats>,
    ReadRows<RdbSecurityClasses>, ReadRows<RdbFiles>,            ReadRows<RdbTypes>,
    ReadRows<RdbTriggers>,       ReadRows<RdbDependencies>,      ReadRows<RdbFunctions>,
    ReadRows<RdbFunctionArguments>, ReadRows<RdbFilters>,        ReadRows<RdbTriggerMessages>,
    ReadRows<RdbUserPrivileges>, ReadRows<RdbTransactions>,      ReadRows<RdbGenerators>,
    ReadRows<RdbFieldDimensions>, ReadRows<RdbRelationConstraints>, ReadRows<RdbRefConstraints>,
    ReadRows<RdbCheckConstraints>, ReadRows<RdbLogFiles>,        ReadRows<RdbProcedures>,
    ReadRows<RdbProcedureParameters>, ReadRows<RdbCharacterSets>, ReadRows<RdbCollations>,
    ReadRows<RdbExceptions>,     ReadRows<RdbRoles>,             ReadRows<RdbPackages>,
    ReadRows<RdbAuthMapping>,    ReadRows<RdbPublications>,      ReadRows<RdbPublicationTables>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t relation = input.U8();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  // Every row is a record whose primary version has a slot of its own.
  Invariant(kRelations[relation % kRelations.size()](image) <= image.PlacedSlots());
  return 0;
}
