#include "pages/chain_file.h"

#include "pages/header_page.h"
#include "pages/page_layout.h"
#include "platform/platform.h"

namespace {

// A file made on Windows records backslashes, one made elsewhere slashes;
// either ends a folder part here, so no part of the path leads elsewhere.
std::string RecordedFileName(const std::string& recorded) {
  const size_t cut = recorded.find_last_of("/\\");
  return cut == std::string::npos ? recorded : recorded.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  for (size_t at = path.size(); at > 0; --at) {
    if (platform::IsPathSeparator(path[at - 1])) return path.substr(0, at);
  }
  return {};
}

}  // namespace

std::optional<std::string> ChainFileLocation(const std::string& recorded, const std::string& primaryPath,
                                             ChainFilePaths paths) {
  if (paths == ChainFilePaths::kAsRecorded) return recorded;
  const std::string name = RecordedFileName(recorded);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return FolderOf(primaryPath) + name;
}

std::optional<std::string> ChainLinkMismatch(const ByteView& header, const ChainLink& link) {
  if (header.U8(layout::kPageTypeOffset) != layout::kHeaderPageType) return "it begins with no header page";
  const uint16_t pageSize = header.U16(layout::kHeaderPageSizeOffset);
  if (pageSize != link.pageSize) {
    return "its page size is " + std::to_string(pageSize) + ", the primary's " + std::to_string(link.pageSize);
  }
  // A continuation's header carries the version only where the server
  // writes it there; one that carries another is another database's.
  const OdsVersion ods = ReadOdsVersion(header);
  if (ods.major != 0 && (ods.major != link.ods.major || ods.type != link.ods.type)) {
    return "it is of another on-disk structure version";
  }
  const uint16_t sequence = header.U16(layout::kHeaderSequenceOffset);
  if (sequence == 0) return "it is the first file of a database";
  if (sequence != link.sequence) {
    return "it is file " + std::to_string(sequence) + " of its chain, not " + std::to_string(link.sequence);
  }
  // From Firebird 3 on the header carries its own page number, the first
  // page of the file.
  if (link.firstPage && link.ods.IsFirebird3OrLater()) {
    const uint32_t first = header.U32(layout::kPageNumberOffset);
    if (first != *link.firstPage) {
      return "it begins at page " + std::to_string(first) + ", not at " + std::to_string(*link.firstPage);
    }
  }
  const auto lastPage = LastPageOfFile(header, link.ods);
  if (lastPage && link.firstPage && *lastPage < *link.firstPage) {
    return "it ends at page " + std::to_string(*lastPage) + ", before it begins";
  }
  return std::nullopt;
}
