/*
 * Settles the page size first, then takes a version from the page headers, and turns to the
 * catalogue's records only when the headers leave the version uncertain. A catalogue match
 * replaces the first guess; without one the guess stands. The outcome goes to the log and into a
 * result row, and the version is returned alike whether inferred or guessed.
 */
#include "run/lost_version.h"

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_version.h"
#include "logger/logger.h"
#include "pages/lost_header.h"
#include "pages/ods_support.h"
#include "pages/page_reader.h"
#include "run/result_lists.h"
#include "run/run_state.h"

namespace {

// Newest first: among versions whose catalogues the records fit equally,
// the newest is taken.
const std::vector<OdsVersion> kVersionsBeforeFirebird3 = {
    {OdsVersion::kFirebirdFlag, 11, 2}, {OdsVersion::kFirebirdFlag, 11, 1}, {OdsVersion::kFirebirdFlag, 11, 0},
    {OdsVersion::kFirebirdFlag, 10, 1}, {OdsVersion::kFirebirdFlag, 10, 0}};

// A file older than Firebird 3 says its version through the lengths of its
// catalogue records; nothing when no record fits any version's layouts.
std::optional<OdsVersion> VersionOfCatalogue(const char* inputPath, const OdsVersion& guess) {
  PageReader pages(Log());
  const CancelFlag cancel(TheRunState().CancelFlag);
  if (!pages.Open(inputPath, guess, cancel)) return std::nullopt;
  const CatalogueVersion chosen = ChooseCatalogueVersion(pages, kVersionsBeforeFirebird3, cancel);
  // With no fitting record the choice would rest on nothing, so the caller keeps its own guess.
  if (chosen.fittingRecords == 0) return std::nullopt;
  std::string alike;
  // The first equal match is led in by ", as well as ", later ones by ", "; with no equal match
  // the log line ends at the chosen version.
  for (const OdsVersion& other : chosen.alike) alike += (alike.empty() ? ", as well as " : ", ") + OdsText(other);
  Log().InfoFormat("%zu catalogue records fit the layouts of %s%s", chosen.fittingRecords,
                   OdsText(chosen.ods).c_str(), alike.c_str());
  return chosen.ods;
}

}  // namespace

OdsVersion InferLostVersion(const platform::ReadOnlyFile& file, const char* inputPath) {
  const auto pageSize = InferPageSize(file);
  if (!pageSize) {
    Log().Error("The header page is lost and no page size fits the other pages");
    // This exit adds no result row; only the log tells of the loss.
    return {};
  }
  InferredStructure inferred = InferOdsVersion(file, *pageSize, CancelFlag(TheRunState().CancelFlag));
  const char* source = "the page headers";
  if (!inferred.certain) {
    if (const auto fitted = VersionOfCatalogue(inputPath, inferred.ods)) {
      // A catalogue match counts as certain even when several versions fitted equally and the
      // newest was taken.
      inferred = {*fitted, true};
      source = "the lengths of the catalogue's records";
    }
  }
  const std::string version = OdsText(inferred.ods);
  if (inferred.certain) {
    Log().ErrorFormat("The header page is lost: %s inferred from %s", version.c_str(), source);
  } else {
    Log().ErrorFormat("The header page is lost and neither the page headers nor the catalogue's records say the "
                      "version: %s is a guess",
                      version.c_str());
  }
  AddResultRow("Version", version.c_str(), inferred.certain ? "Inferred" : "Guessed",
               "The header page is lost; the version was read from the other pages");
  return inferred.ods;
}

