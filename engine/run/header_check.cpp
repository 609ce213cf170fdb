#include "run/header_check.h"

#include <string>

#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/lost_header.h"
#include "pages/ods_support.h"
#include "pages/page_layout.h"
#include "run/pages_version.h"
#include "run/result_lists.h"
#include "run/run_state.h"

namespace {

// The catalogue records the first pages hold are enough to tell the older
// versions apart; the whole file is read only where they disagree.
constexpr uint64_t kCatalogueSampleBytes = uint64_t{2} << 20;

// The header's page size stands where pages 1 to 3 line up under it; else
// the size most of the first pages line up under. Where no size fits, the
// header's is all there is.
uint16_t CheckedPageSize(const platform::ReadOnlyFile& file, const ByteView& header) {
  const uint16_t recorded = ReadPageSize(header);
  if (MarksOfFirstPages(file, recorded) != PageMarks::kNone) return recorded;
  const unsigned said = header.U16(layout::kHeaderPageSizeOffset);
  const auto inferred = InferPageSize(file);
  if (!inferred) {
    if (recorded == 0) {
      Log().ErrorFormat("The header's page size %u is not valid and no page size fits the other pages", said);
    }
    return recorded;
  }
  if (*inferred != recorded) {
    const std::string used = std::to_string(*inferred);
    Log().ErrorFormat("The header says the page size is %u, but the other pages line up under %s: %s is used", said,
                      used.c_str(), used.c_str());
    AddResultRow("Page size", used.c_str(), "Inferred",
                 ("The header says " + std::to_string(said) + "; the size was read from the other pages").c_str());
  }
  return *inferred;
}

// Pages that carry their numbers show ODS 12.0, the only version of
// Firebird 3, or where Firebird 4's relations hold pages, 13.0 or a later
// version: nothing in the pages tells Firebird 5's from 4's, and a version
// yet to come must be refused rather than read as Firebird 4's.
bool NumberedPagesAllow(const OdsVersion& header, bool firebird4) {
  if (!header.IsFirebird3OrLater()) return false;
  return firebird4 ? header.major >= 13 : header == OdsVersion{OdsVersion::kFirebirdFlag, 12, 0};
}

// Whether the first pages say what the header's version implies: their own
// numbers from Firebird 3 on, Firebird 4's relations among the first pointer
// pages for its version and the later ones, and for the older ones the
// layouts of the catalogue records on the first pages.
bool FirstPagesAgree(const platform::ReadOnlyFile& file, const char* inputPath, const OdsVersion& ods,
                     uint16_t pageSize) {
  const OdsSupport support = SupportOf(ods);
  switch (MarksOfFirstPages(file, pageSize)) {
    case PageMarks::kNumbers: {
      const auto firebird4 = FirstPointerPagesShowFirebird4(file, pageSize);
      if (!firebird4) return ods.IsFirebird3OrLater() && support != OdsSupport::kUnknown;
      return NumberedPagesAllow(ods, *firebird4);
    }
    case PageMarks::kChecksum:
      return IsOlderStructure(ods) && support == OdsSupport::kRead &&
             CatalogueFits(inputPath, pageSize, ods, kCatalogueSampleBytes / pageSize);
    case PageMarks::kNone: break;
  }
  return false;
}

bool PagesAllow(const OdsVersion& header, const OdsVersion& pages) {
  if (pages.IsFirebird3OrLater()) return NumberedPagesAllow(header, pages.major == 13);
  return header == pages;
}

// Whether the header's type and major, the bytes that say which product and
// which generation of it wrote the file, both differ from what the pages'
// version writes there: no one damaged byte makes that. Firebird wrote its
// flag from ODS 11 on only. The minor is left aside: pages that fit one
// minor version often fit its neighbours alike.
bool ProductAndGenerationDiffer(const ByteView& header, const OdsVersion& pages) {
  if (!header.Contains(layout::kHeaderOdsTypeOffset, 1)) return false;
  const uint8_t type = pages.AtLeast(11) ? pages.type : 0;
  return header.U8(layout::kHeaderOdsTypeOffset) != type && header.U8(layout::kHeaderOdsMajorOffset) != pages.major;
}

// A header whose version the engine does not read is believed over pages
// that look like a version it does, unless one damaged byte of the header
// can make the difference: a file of another product or a later version may
// well have pages that look like ours, and reading it with our layouts would
// write scripts of garbage.
bool BelievedAsUnread(const ByteView& header, const OdsVersion& said, const OdsVersion& pages) {
  return SupportOf(said) != OdsSupport::kRead && ProductAndGenerationDiffer(header, pages);
}

OdsVersion CheckedVersion(const platform::ReadOnlyFile& file, const char* inputPath, const ByteView& headerPage,
                          uint16_t pageSize) {
  const OdsVersion header = ReadOdsVersion(headerPage);
  if (pageSize == 0 || FirstPagesAgree(file, inputPath, header, pageSize)) return header;
  const PagesVersion pages = VersionOfPages(file, inputPath, pageSize, header);
  if (PagesAllow(header, pages.ods)) return header;
  if (pages.certain && BelievedAsUnread(headerPage, header, pages.ods)) {
    Log().ErrorFormat("The header says %s, and %s show %s: no one damaged byte of the header makes that "
                      "difference, so its version is taken",
                      OdsText(header).c_str(), pages.source, OdsText(pages.ods).c_str());
    return header;
  }
  const std::string said = OdsText(header);
  const std::string used = OdsText(pages.ods);
  if (pages.certain) {
    Log().ErrorFormat("The header says %s, but %s show %s: %s is used", said.c_str(), pages.source, used.c_str(),
                      used.c_str());
  } else if (SupportOf(header) != OdsSupport::kUnknown) {
    // A guess does not overrule a version that may well be right.
    return header;
  } else {
    Log().ErrorFormat("The header says %s, which is not read, and neither the page headers nor the catalogue's "
                      "records say the version: %s is a guess",
                      said.c_str(), used.c_str());
    TheRunState().VersionGuessed = true;
  }
  AddResultRow("Version", used.c_str(), pages.certain ? "Inferred" : "Guessed",
               ("The header says " + said + "; the version was read from the other pages").c_str());
  return pages.ods;
}

}  // namespace

FileStructure CheckHeader(const platform::ReadOnlyFile& file, const char* inputPath, const ByteView& header) {
  FileStructure structure;
  structure.pageSize = CheckedPageSize(file, header);
  structure.ods = CheckedVersion(file, inputPath, header, structure.pageSize);
  return structure;
}
