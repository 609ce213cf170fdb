/*
 * Writes the pages of a planned copy from the image into a new file, and describes in text where
 * each page came from. AssembleCopy writes strictly front to back without seeking, so it relies on
 * copy.pages being in rising number order. Pages listed as missing or unused are not looked up
 * there: they are simply the gaps between the placed numbers. CopyAccount reads the same plan and
 * touches neither file.
 */
#include "carve/assembled_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/private_files.h"

namespace carve {

namespace {

// The caller passes errno right after the failed call, before another call can change it.
std::string Failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Rising numbers as "page N: what" or "pages N to M: what", a line each.
std::string Ranges(const std::vector<uint32_t>& numbers, const char* what) {
  // The numbers 3, 4, 5, 9 with "missing" give "pages 3 to 5: missing" and "page 9: missing". An
  // empty list gives an empty text.
  std::string text;
  for (size_t at = 0; at < numbers.size();) {
    size_t end = at + 1;
    while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1) ++end;
    text += at + 1 == end ? "page " + std::to_string(numbers[at])
                          : "pages " + std::to_string(numbers[at]) + " to " + std::to_string(numbers[end - 1]);
    text += std::string(": ") + what + "\n";
    at = end;
  }
  return text;
}

}  // namespace

std::string AssembleCopy(const platform::ReadOnlyFile& image, const CarvedCopy& copy, const std::string& path) {
  const platform::OpenedFile opened = platform::CreateNewFile(path, "wb");
  if (opened.file == nullptr) return Failure(path, opened.error);
  const uint32_t pageSize = copy.header.pageSize;
  std::vector<uint8_t> page(pageSize);
  std::string failure;
  uint32_t next = 0;
  for (const auto& placed : copy.pages) {
    // Fills the gap up to the page's place with zeros: with pages 0, 1 and 4, next is 2 when page
    // 4 comes up, so two zero pages are written and page 4 lands at 4 * pageSize. The buffer is
    // cleared each time because it still holds the page read last.
    for (; next < placed.number && failure.empty(); ++next) {
      std::fill(page.begin(), page.end(), uint8_t{0});
      if (std::fwrite(page.data(), 1, pageSize, opened.file) != pageSize) failure = Failure(path, errno);
    }
    if (!failure.empty()) break;
    // A short read counts as a failure too, so no partly filled page is written.
    if (image.ReadAt(placed.offset, page.data(), pageSize) != static_cast<int64_t>(pageSize)) {
      failure = "the image, at offset " + std::to_string(placed.offset) + ": cannot be read";
      break;
    }
    if (std::fwrite(page.data(), 1, pageSize, opened.file) != pageSize) {
      failure = Failure(path, errno);
      break;
    }
    next = placed.number + 1;
  }
  // fclose stands first in the condition so that it also runs after a failure. It writes out what
  // is still buffered, so a full disk may show only here; an earlier failure keeps its own
  // message.
  if (std::fclose(opened.file) != 0 && failure.empty()) failure = Failure(path, errno);
  return failure;
}

std::string CopyAccount(const CarvedCopy& copy, const std::string& imagePath) {
  std::string text = "Assembled from the image " + imagePath + ", which was only read.\n";
  text += "Header at offset " + std::to_string(copy.header.offset) + ": page size " +
          std::to_string(copy.header.pageSize) + ", ODS " + std::to_string(copy.header.odsMajor) + "." +
          std::to_string(copy.header.odsMinor) + ", next transaction " + std::to_string(copy.header.nextTransaction) +
          "\n";
  size_t stale = 0;
  // Stale pages are part of copy.pages, so they are counted among the placed ones as well.
  for (const auto& page : copy.pages) stale += page.stale ? 1 : 0;
  text += "Pages placed: " + std::to_string(copy.pages.size()) + " from " + std::to_string(copy.runs) +
          " runs; missing (written as zeros): " + std::to_string(copy.missing.size()) +
          "; stale (from an older copy): " + std::to_string(stale) + "; free in the page inventory (zeros): " +
          std::to_string(copy.unused.size()) + "\n";
  text += Ranges(copy.missing, "missing");
  text += Ranges(copy.unused, "free, not found");
  // The offsets are those in the image; in the assembled file a page lies at its number times the
  // page size.
  for (const auto& page : copy.pages)
    text += "page " + std::to_string(page.number) + ": offset " + std::to_string(page.offset) + ", generation " +
            std::to_string(page.generation) + (page.stale ? ", STALE\n" : "\n");
  return text;
}

}  // namespace carve
