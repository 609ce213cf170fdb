#include "carve/carve_plan.h"

#include "carve/copy_inventory.h"
#include "carve/page_signature.h"
#include "pages/page_layout.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace carve {

namespace {

// A number found more often than this is compared by its first copies only:
// a hostile image must not make the comparison quadratic.
constexpr size_t kComparedCopiesPerNumber = 16;
constexpr size_t kWitnessPages = 2;
constexpr uint8_t kLowestNumberedOds = 12;

struct Run {
  std::vector<FoundPage> pages;  // rising numbers, each one page size on per number
  bool seed = false;             // starts with a header page: the start of a copy
};

// How the generations of one run's pages compare with another's, page number
// for page number.
struct Relation {
  uint32_t lower = 0;
  uint32_t higher = 0;
};

using Relations = std::map<std::pair<size_t, size_t>, Relation>;
using Copies = std::map<uint32_t, std::vector<std::pair<size_t, uint32_t>>>;  // number: (run, generation)

std::string Offset(uint64_t offset) { return std::to_string(offset); }

const FoundHeader* HeaderAt(const std::vector<FoundHeader>& headers, uint64_t offset) {
  for (const auto& header : headers)
    if (header.offset == offset) return &header;
  return nullptr;
}

// The pages of one page size, none starting inside a page placed before it.
std::vector<FoundPage> PagesOfSize(const ImageScan& scan, uint32_t pageSize, const ImageBytes& image) {
  std::vector<FoundPage> accepted;
  uint64_t end = 0;
  for (const auto& page : scan.pages) {
    if (page.offset < end || page.unnumbered) continue;
    if (page.type == 1) {
      const FoundHeader* header = HeaderAt(scan.headers, page.offset);
      if (header == nullptr || header->pageSize != pageSize) continue;
    }
    const ByteView bytes = image(page.offset, pageSize);
    if (bytes.Size() != pageSize || !FitsPageSize(bytes, pageSize)) continue;
    accepted.push_back(page);
    end = page.offset + pageSize;
  }
  return accepted;
}

std::vector<Run> RunsOf(const std::vector<FoundPage>& pages, uint32_t pageSize) {
  std::vector<Run> runs;
  for (const auto& page : pages) {
    if (!runs.empty()) {
      const FoundPage& last = runs.back().pages.back();
      if (page.number > last.number && page.offset - last.offset == uint64_t{page.number - last.number} * pageSize) {
        runs.back().pages.push_back(page);
        continue;
      }
    }
    runs.push_back(Run{{page}, page.type == 1 && page.number == 0});
  }
  return runs;
}

Copies NumbersFound(const std::vector<Run>& runs) {
  Copies found;
  for (size_t run = 0; run < runs.size(); ++run) {
    for (const auto& page : runs[run].pages) {
      auto& copies = found[page.number];
      if (copies.size() < kComparedCopiesPerNumber) copies.emplace_back(run, page.generation);
    }
  }
  return found;
}

Relations RelationsOf(const Copies& found) {
  Relations relations;
  for (const auto& [number, copies] : found) {
    for (size_t i = 0; i < copies.size(); ++i) {
      for (size_t j = 0; j < copies.size(); ++j) {
        if (copies[i].first == copies[j].first || copies[i].second >= copies[j].second) continue;
        ++relations[{copies[i].first, copies[j].first}].lower;
        ++relations[{copies[j].first, copies[i].first}].higher;
      }
    }
  }
  return relations;
}

// Older: some page of run is older than the same page of another run, and
// none newer. Conflicting: some older, some newer: not one file's history.
// Only a run of several pages is a witness: one page alone may be bytes that
// look like a page.
bool IsOlder(const Relations& relations, const std::vector<Run>& runs, size_t run) {
  for (auto at = relations.lower_bound({run, 0}); at != relations.end() && at->first.first == run; ++at)
    if (at->second.lower > 0 && at->second.higher == 0 && runs[at->first.second].pages.size() >= kWitnessPages)
      return true;
  return false;
}

std::vector<size_t> LongestFirst(const std::vector<Run>& runs) {
  std::vector<size_t> order(runs.size());
  for (size_t run = 0; run < runs.size(); ++run) order[run] = run;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return runs[a].pages.size() > runs[b].pages.size(); });
  return order;
}

bool Conflicts(const Relations& relations, size_t run, const std::vector<size_t>& members) {
  for (size_t member : members) {
    auto found = relations.find({run, member});
    if (found != relations.end() && found->second.lower > 0 && found->second.higher > 0) return true;
  }
  return false;
}

std::string RunText(const Run& run) {
  return "pages " + std::to_string(run.pages.front().number) + " to " + std::to_string(run.pages.back().number) +
         " at offset " + Offset(run.pages.front().offset);
}

std::vector<size_t> SeedsNewestFirst(const std::vector<Run>& runs, const std::vector<FoundHeader>& headers) {
  std::vector<size_t> seeds;
  for (size_t run = 0; run < runs.size(); ++run)
    if (runs[run].seed && HeaderAt(headers, runs[run].pages.front().offset)->odsMajor >= kLowestNumberedOds)
      seeds.push_back(run);
  auto newness = [&](size_t run) {
    const FoundHeader* header = HeaderAt(headers, runs[run].pages.front().offset);
    return std::make_pair(header->nextTransaction, header->generation);
  };
  std::stable_sort(seeds.begin(), seeds.end(), [&](size_t a, size_t b) { return newness(a) > newness(b); });
  return seeds;
}

// Adds the run's pages to the copy when each number the copy holds already
// has the same generation there (an extent found twice, unchanged); a run
// that differs anywhere is of another copy's history or no page at all.
bool JoinRun(const Run& run, std::map<uint32_t, PlacedPage>& chosen) {
  for (const auto& page : run.pages) {
    auto found = chosen.find(page.number);
    if (found != chosen.end() && found->second.generation != page.generation) return false;
  }
  for (const auto& page : run.pages)
    chosen.emplace(page.number, PlacedPage{page.number, page.offset, page.generation, false});
  return true;
}

// Pages past the end the copy's inventory has in use, or past what the
// image could hold, are left out: a page number no file of the copy
// reaches, found in bytes that only look like a page (inventory pages
// among them), must not make the assembled file larger than the image.
void DropPagesPastEnd(CarvedCopy& copy, const ImageBytes& image, uint64_t imagePages, std::vector<std::string>& log) {
  // The header page is the copy's whatever its inventory says.
  const uint64_t end = std::max<uint64_t>(1, std::min(InventoryEnd(copy, image).value_or(imagePages), imagePages));
  while (!copy.pages.empty() && copy.pages.back().number >= end) {
    log.push_back("page " + std::to_string(copy.pages.back().number) + " at offset " +
                  Offset(copy.pages.back().offset) + ": past the copy's last page " + std::to_string(end - 1) +
                  ", left out");
    copy.pages.pop_back();
  }
}

void FindMissing(CarvedCopy& copy) {
  copy.missing.clear();
  uint32_t expected = 0;
  for (const auto& page : copy.pages) {
    for (; expected < page.number; ++expected) copy.missing.push_back(expected);
    expected = page.number + 1;
  }
}

void SetApartUnused(CarvedCopy& copy, const ImageBytes& image) {
  std::vector<uint32_t> inUse;
  for (uint32_t number : copy.missing)
    (InventoryHasFree(copy, number, image) ? copy.unused : inUse).push_back(number);
  copy.missing = std::move(inUse);
}

// Each missing page from the newest generation among the runs of no copy or
// of older copies that do not contradict this one's history.
void FillStale(const std::vector<Run>& runs, const std::vector<size_t>& members, const Relations& relations,
               CarvedCopy& copy, std::vector<std::string>& log) {
  std::map<uint32_t, const FoundPage*> best;
  for (uint32_t number : copy.missing) best[number] = nullptr;
  for (size_t run = 0; run < runs.size(); ++run) {
    if (std::find(members.begin(), members.end(), run) != members.end() || Conflicts(relations, run, members))
      continue;
    for (const auto& page : runs[run].pages) {
      auto wanted = best.find(page.number);
      if (wanted != best.end() && (wanted->second == nullptr || page.generation > wanted->second->generation))
        wanted->second = &page;
    }
  }
  copy.missing.clear();
  for (const auto& [number, page] : best) {
    if (page == nullptr) {
      copy.missing.push_back(number);
      continue;
    }
    copy.pages.push_back(PlacedPage{number, page->offset, page->generation, true});
    log.push_back("page " + std::to_string(number) + ": missing from this copy, filled STALE from generation " +
                  std::to_string(page->generation) + " at offset " + Offset(page->offset));
  }
  std::sort(copy.pages.begin(), copy.pages.end(),
            [](const PlacedPage& a, const PlacedPage& b) { return a.number < b.number; });
}

void PlanPageSize(const ImageScan& scan, uint32_t pageSize, const ImageBytes& image, bool fillStale,
                  CarvePlan& plan) {
  const uint64_t imagePages = scan.bytesRead / pageSize + 1;
  const std::vector<Run> runs = RunsOf(PagesOfSize(scan, pageSize, image), pageSize);
  const Relations relations = RelationsOf(NumbersFound(runs));
  std::vector<bool> used(runs.size(), false);
  bool newest = true;
  for (size_t seed : SeedsNewestFirst(runs, scan.headers)) {
    CarvedCopy copy;
    copy.header = *HeaderAt(scan.headers, runs[seed].pages.front().offset);
    plan.log.push_back("copy " + std::to_string(plan.copies.size() + 1) + ": page size " + std::to_string(pageSize) +
                       ", ODS " + std::to_string(copy.header.odsMajor) + "." + std::to_string(copy.header.odsMinor) +
                       ", next transaction " + std::to_string(copy.header.nextTransaction) + ", header at offset " +
                       Offset(copy.header.offset));
    std::vector<size_t> members{seed};
    used[seed] = true;
    std::map<uint32_t, PlacedPage> chosen;
    JoinRun(runs[seed], chosen);
    for (size_t run : LongestFirst(runs)) {
      if (used[run] || runs[run].seed) continue;
      if (newest && IsOlder(relations, runs, run)) continue;
      if (Conflicts(relations, run, members) || !JoinRun(runs[run], chosen)) continue;
      members.push_back(run);
      used[run] = true;
    }
    for (size_t member : members) plan.log.push_back("  run: " + RunText(runs[member]));
    for (const auto& [number, page] : chosen) copy.pages.push_back(page);
    DropPagesPastEnd(copy, image, imagePages, plan.log);
    FindMissing(copy);
    SetApartUnused(copy, image);
    if (fillStale && !copy.missing.empty()) FillStale(runs, members, relations, copy, plan.log);
    copy.runs = members.size();
    plan.copies.push_back(std::move(copy));
    newest = false;
  }
  for (size_t run = 0; run < runs.size(); ++run)
    if (!used[run])
      plan.log.push_back("run of no copy (no header page of its own; older than a copy's pages or at odds "
                         "with them): " + RunText(runs[run]));
}

// A file of before Firebird 3 as one extent from its header page on: each
// checksummed page one page size after another takes the next number, up to
// the next header page of that size. Pages past its inventory's end are
// left out, as for any copy.
void PlanUnnumbered(const ImageScan& scan, const FoundHeader& header, const ImageBytes& image, CarvePlan& plan) {
  const uint32_t pageSize = header.pageSize;
  const ByteView headerPage = image(header.offset, pageSize);
  if (headerPage.Size() != pageSize || !FitsPageSize(headerPage, pageSize)) {
    plan.log.push_back("header page at offset " + Offset(header.offset) + ": not a whole page, no copy");
    return;
  }
  CarvedCopy copy;
  copy.header = header;
  copy.runs = 1;
  plan.log.push_back("copy " + std::to_string(plan.copies.size() + 1) + ": page size " + std::to_string(pageSize) +
                     ", ODS " + std::to_string(header.odsMajor) + "." + std::to_string(header.odsMinor) +
                     " (pages without their number: placed by their distance from the header), next transaction " +
                     std::to_string(header.nextTransaction) + ", header at offset " + Offset(header.offset));
  auto page = std::lower_bound(scan.pages.begin(), scan.pages.end(), header.offset,
                               [](const FoundPage& found, uint64_t offset) { return found.offset < offset; });
  for (; page != scan.pages.end(); ++page) {
    if (page->offset != header.offset && page->type == 1) break;
    const uint64_t distance = page->offset - header.offset;
    if (!page->unnumbered || distance % pageSize != 0 || distance / pageSize > UINT32_MAX) continue;
    const ByteView bytes = image(page->offset, pageSize);
    if (bytes.Size() != pageSize || !FitsPageSize(bytes, pageSize)) continue;
    copy.pages.push_back(
        PlacedPage{static_cast<uint32_t>(distance / pageSize), page->offset, page->generation, false});
  }
  DropPagesPastEnd(copy, image, scan.bytesRead / pageSize + 1, plan.log);
  FindMissing(copy);
  SetApartUnused(copy, image);
  plan.log.push_back("  pages 0 to " + std::to_string(copy.pages.empty() ? 0 : copy.pages.back().number) +
                     " from offset " + Offset(header.offset));
  plan.copies.push_back(std::move(copy));
}

}  // namespace

CarvePlan PlanCopies(const ImageScan& scan, const ImageBytes& image, bool fillStale) {
  CarvePlan plan;
  std::set<uint32_t> pageSizes;
  for (const auto& header : scan.headers) pageSizes.insert(header.pageSize);
  for (uint32_t pageSize : pageSizes) PlanPageSize(scan, pageSize, image, fillStale, plan);
  for (const auto& header : scan.headers)
    if (header.odsMajor < kLowestNumberedOds) PlanUnnumbered(scan, header, image, plan);
  return plan;
}

}  // namespace carve
