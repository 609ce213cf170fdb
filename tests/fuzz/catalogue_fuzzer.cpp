// The rows of each system relation, decoded through the relation's own
// field table from data pages in its built-in layout. Input: the relation
// (a byte: one of the 36 the engine knows), then a page image whose pages
// are the relation's data pages in sequence.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/relation_reader.h"
#include "catalogue/system_relation.h"
#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"
#include "records/data_page.h"

namespace {

// Every row is a record whose primary version has a slot of its own.
size_t SlotsOf(const PageImage& image) {
  size_t slots = 0;
  for (uint32_t number : image.Placed()) {
    const std::vector<uint8_t> page = image.PageBytes(number);
    if (!page.empty()) slots += SlotCount(ByteView(page.data(), page.size()));
  }
  return slots;
}

template <auto Relation>
size_t ReadRows(const PageImage& image) {
  const auto& relation = Relation();
  RelationReader reader(relation, BuiltInLayout(relation, image.Context().ods), image.Reader(), image.Context(), nullptr);
  return reader.Read(image.AsRelationPages()).size();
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
  Invariant(kRelations[relation % kRelations.size()](image) <= SlotsOf(image));
  return 0;
}
