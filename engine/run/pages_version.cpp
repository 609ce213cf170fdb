#include "run/pages_version.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_version.h"
#include "logger/logger.h"
#include "pages/lost_header.h"
#include "pages/ods_support.h"
#include "pages/page_reader.h"
#include "run/run_state.h"

namespace {

constexpr uint64_t kAllPages = uint64_t{1} << 32;

// Newest first: among versions whose catalogues the records fit equally,
// the newest is taken. InterBase's widened names tell its files from
// Firebird's.
const std::vector<OdsVersion> kOlderVersions = {
    {OdsVersion::kFirebirdFlag, 11, 2}, {OdsVersion::kFirebirdFlag, 11, 1}, {OdsVersion::kFirebirdFlag, 11, 0},
    {OdsVersion::kFirebirdFlag, 10, 1}, {OdsVersion::kFirebirdFlag, 10, 0}, {0, 11, 0}};

// The older versions to fit the records to, the header's own first where
// the engine reads it.
std::vector<OdsVersion> CandidatesWith(const OdsVersion& header) {
  std::vector<OdsVersion> candidates;
  if (IsOlderStructure(header) && SupportOf(header) == OdsSupport::kRead) candidates.push_back(header);
  for (const OdsVersion& other : kOlderVersions)
    if (other != header) candidates.push_back(other);
  return candidates;
}

std::optional<CatalogueVersion> FitCatalogue(const char* inputPath, uint16_t pageSize,
                                             const std::vector<OdsVersion>& candidates, uint64_t endPage) {
  PageReader pages(Log());
  const CancelFlag cancel(TheRunState().CancelFlag);
  if (!pages.Open(inputPath, candidates.front(), cancel, pageSize)) return std::nullopt;
  return ChooseCatalogueVersion(pages, candidates, cancel, endPage);
}

// A file older than Firebird 3 says its version through the lengths of its
// catalogue records; nothing when no record fits any version's layouts.
std::optional<OdsVersion> VersionOfCatalogue(const char* inputPath, uint16_t pageSize, const OdsVersion& header) {
  const auto chosen = FitCatalogue(inputPath, pageSize, CandidatesWith(header), kAllPages);
  if (!chosen || chosen->fittingRecords == 0) return std::nullopt;
  std::string alike;
  for (const OdsVersion& other : chosen->alike) alike += (alike.empty() ? ", as well as " : ", ") + OdsText(other);
  Log().InfoFormat("%zu catalogue records fit the layouts of %s%s", chosen->fittingRecords,
                   OdsText(chosen->ods).c_str(), alike.c_str());
  return chosen->ods;
}

}  // namespace

bool IsOlderStructure(const OdsVersion& ods) { return ods.IsFirebird() ? !ods.AtLeast(12) : ods.type == 0; }

PagesVersion VersionOfPages(const platform::ReadOnlyFile& file, const char* inputPath, uint16_t pageSize,
                            const OdsVersion& header) {
  const InferredStructure inferred = InferOdsVersion(file, pageSize, CancelFlag(TheRunState().CancelFlag));
  if (inferred.certain) return {inferred.ods, true, "the page headers"};
  if (const auto fitted = VersionOfCatalogue(inputPath, pageSize, header)) {
    return {*fitted, true, "the lengths of the catalogue's records"};
  }
  return {inferred.ods, false, ""};
}

bool CatalogueFits(const char* inputPath, uint16_t pageSize, const OdsVersion& ods, uint64_t endPage) {
  const auto chosen = FitCatalogue(inputPath, pageSize, CandidatesWith(ods), endPage);
  return !chosen || chosen->fittingRecords == 0 || chosen->ods == ods;
}
