/*
 * Settles the page size first, because the other pages can be told apart only with it, then asks
 * VersionOfPages for the version they show. The outcome goes three ways: to the log, into a result
 * row and back to the caller.
 */
#include "run/lost_version.h"

#include <string>

#include "logger/logger.h"
#include "pages/lost_header.h"
#include "pages/ods_support.h"
#include "run/pages_version.h"
#include "run/result_lists.h"
#include "run/run_state.h"

OdsVersion InferLostVersion(const platform::ReadOnlyFile& file, const char* inputPath) {
  const auto pageSize = InferPageSize(file);
  if (!pageSize) {
    Log().Error("The header page is lost and no page size fits the other pages");
    return {};
  }
  // A lost header gives no version to prefer.
  const PagesVersion inferred = VersionOfPages(file, inputPath, *pageSize, OdsVersion{});
  const std::string version = OdsText(inferred.ods);
  if (inferred.certain) {
    Log().ErrorFormat("The header page is lost: %s inferred from %s", version.c_str(), inferred.source);
  } else {
    Log().ErrorFormat("The header page is lost and neither the page headers nor the catalogue's records say the "
                      "version: %s is a guess",
                      version.c_str());
    // A guess is flagged in the run's shared state as well, since the returned version looks no
    // different from an inferred one.
    TheRunState().VersionGuessed = true;
  }
  AddResultRow("Version", version.c_str(), inferred.certain ? "Inferred" : "Guessed",
               "The header page is lost; the version was read from the other pages");
  return inferred.ods;
}
