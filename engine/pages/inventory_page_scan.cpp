/*
 * Rebuilds the order of the transaction inventory pages from their links alone. One pass over the
 * file collects each owned page's successor; the page that no other names starts the chain, which
 * is then followed and numbered from 0. With links 10 to 20, 20 to 30 and 30 to 0, page 10 is
 * first and the result is 0:10, 1:20, 2:30.
 */
#include "pages/inventory_page_scan.h"

#include <set>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_layout.h"
#include "pages/page_ownership.h"
#include "pages/page_scan.h"

std::map<uint32_t, uint32_t> ScanInventoryPages(const PageReader& reader, const OdsVersion& ods,
                                                const CancelFlag& cancel) {
  std::map<uint32_t, uint32_t> nextOf;  // inventory page -> the page it names next
  PageOwnership ownership(reader, ods, cancel);
  ForEachPage(reader, cancel, [&nextOf, &ownership](uint32_t number, const ByteView& page) {
    if (ownership.Owns(number, page) && page.U8(layout::kPageTypeOffset) == layout::kTransactionPageType) {
      nextOf.emplace(number, page.U32(layout::kInventoryNextOffset));
    }
  });
  std::set<uint32_t> named;
  for (const auto& [page, next] : nextOf) named.insert(next);
  std::vector<uint32_t> firsts;
  for (const auto& [page, next] : nextOf)
    if (named.count(page) == 0) firsts.push_back(page);
  // Two or more firsts mean a broken chain; none means a closed ring or no pages found.
  if (firsts.size() != 1) return {};
  std::map<uint32_t, uint32_t> bySequence;
  // Every step takes a page not taken before, so the chain ends.
  std::set<uint32_t> taken;
  for (uint32_t page = firsts[0]; nextOf.count(page) != 0 && taken.insert(page).second; page = nextOf[page]) {
    bySequence.emplace(static_cast<uint32_t>(bySequence.size()), page);
  }
  return bySequence;
}
