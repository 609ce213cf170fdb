// kestrune-damage: writes a damaged copy of a database file. The same
// options and seed always damage the same pages in the same way; the
// original is only ever read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "page_selection.h"

namespace fs = std::filesystem;
using damage::PageKind;
using damage::Selection;

namespace {

// Byte position in the file of the 16-bit page size that HeaderPageSize reads.
constexpr size_t kPageSizeOffset = 16;

const char kUsage[] =
    "usage: kestrune-damage [options] ORIGINAL COPY\n"
    "Copies ORIGINAL to COPY and damages pages of the copy.\n"
    "  --pages LIST      page numbers, e.g. 3,7,10-12\n"
    "  --type KIND       pages of a type: header, pip, pointer, data, user-data (data pages\n"
    "                    of user tables only), blob, index-root, index, any\n"
    "  --relation ID     with pointer or data: only the pages of that relation\n"
    "  --fraction F      damage this share (0..1) of the chosen pages, picked by the seed\n"
    "  --seed N          seed of the picks and of random bytes (default 1)\n"
    "  --fill MODE       zero (default) or random\n"
    "  --page-size N     page size when the original's header cannot tell\n"
    "Without --pages or --type every page is a candidate. The damaged page\n"
    "numbers are printed, one line.\n";

struct Options {
  Selection selection;
  bool randomFill = false;
  // 0 means that the size is taken from the original's header.
  uint32_t pageSize = 0;
  fs::path original;
  fs::path copy;
};

// The whole text must be a number: "12x" stops after two characters and fails, while empty or too
// large input throws and is caught. value may have changed even on failure.
bool ParseNumber(const std::string& text, unsigned long long& value) {
  try {
    size_t used = 0;
    value = std::stoull(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// Returns false both for bad arguments and for --help; an empty error marks the help case, and
// main picks the exit code by it. The returns use the comma operator to set the message and yield
// false.
bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value matches only when another argument follows, which keeps value()
    // inside argv; as the last argument it ends up as an unknown option.
    const bool hasValue = i + 1 < argc;
    // Each call moves i on, so a branch may call it only once.
    auto value = [&]() { return std::string(argv[++i]); };
    unsigned long long number = 0;
    if (arg == "--pages" && hasValue) {
      const auto pages = damage::ParsePageList(value());
      if (!pages) return error = "bad page list", false;
      options.selection.pages = *pages;
    } else if (arg == "--type" && hasValue) {
      const auto kind = damage::ParsePageKind(value());
      if (!kind) return error = "unknown page type", false;
      options.selection.kind = *kind;
    } else if (arg == "--relation" && hasValue) {
      // The limit keeps the cast to 16 bits below from dropping digits.
      if (!ParseNumber(value(), number) || number > 0xFFFF) return error = "bad relation id", false;
      options.selection.relation = static_cast<uint16_t>(number);
    } else if (arg == "--fraction" && hasValue) {
      try {
        options.selection.fraction = std::stod(value());
      } catch (const std::exception&) {
        return error = "bad fraction", false;
      }
      // Written as a negation so that NaN, which stod accepts, is refused too: both comparisons
      // are false for it.
      if (!(options.selection.fraction >= 0 && options.selection.fraction <= 1)) {
        return error = "fraction must lie between 0 and 1", false;
      }
    } else if (arg == "--seed" && hasValue) {
      if (!ParseNumber(value(), number)) return error = "bad seed", false;
      options.selection.seed = number;
    } else if (arg == "--fill" && hasValue) {
      const std::string mode = value();
      if (mode != "zero" && mode != "random") return error = "fill must be zero or random", false;
      options.randomFill = mode == "random";
    } else if (arg == "--page-size" && hasValue) {
      if (!ParseNumber(value(), number) || number == 0 || number % 1024 != 0 || number > 65536) {
        return error = "bad page size", false;
      }
      options.pageSize = static_cast<uint32_t>(number);
    } else if (arg == "--help" || arg == "-h") {
      return error.clear(), false;
    } else if (!arg.empty() && arg[0] == '-') {
      // A file name that begins with a dash also lands here; it can be given as ./-name.
      return error = "unknown option " + arg, false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return error = "need ORIGINAL and COPY", false;
  // Checked after the loop, so --relation and --type may come in either order.
  if (options.selection.relation && options.selection.kind != PageKind::Pointer &&
      options.selection.kind != PageKind::Data) {
    return error = "--relation goes with --type pointer or --type data", false;
  }
  options.original = positional[0];
  options.copy = positional[1];
  return true;
}

uint32_t HeaderPageSize(std::ifstream& original) {
  uint8_t bytes[2] = {};
  original.seekg(kPageSizeOffset);
  if (!original.read(reinterpret_cast<char*>(bytes), 2)) return 0;
  // The low byte comes first: 0x00 0x10 gives 4096. Two bytes cannot hold 65536, so a file with
  // pages of that size needs --page-size.
  const uint32_t size = bytes[0] | (bytes[1] << 8);
  return size != 0 && size % 1024 == 0 ? size : 0;
}

// The candidates: the pages asked for that exist, or every page that matches.
std::vector<uint32_t> Candidates(std::ifstream& original, const Selection& selection,
                                 uint32_t pageSize, uint64_t pageCount) {
  std::vector<uint32_t> found;
  // A page list takes precedence: its pages are not checked against type or relation, and numbers
  // past the end are dropped silently. With 10 pages, 9 stays and 10 goes.
  if (!selection.pages.empty()) {
    for (uint32_t page : selection.pages) {
      if (page < pageCount) found.push_back(page);
    }
    return found;
  }
  std::vector<uint8_t> page(pageSize);
  // HeaderPageSize may have moved the read position, and the scan must start at page 0 for number
  // to fit the content.
  original.clear();
  original.seekg(0);
  for (uint64_t number = 0; number < pageCount; ++number) {
    if (!original.read(reinterpret_cast<char*>(page.data()), pageSize)) break;
    if (damage::Matches(selection, page.data(), static_cast<uint32_t>(number))) {
      found.push_back(static_cast<uint32_t>(number));
    }
  }
  return found;
}

int Run(const Options& options) {
  std::error_code code;
  // equivalent compares the files themselves, so a link or another spelling of the path is caught
  // before copy_file would overwrite the original. exists comes first because the copy usually is
  // not there yet.
  if (fs::exists(options.copy, code) && fs::equivalent(options.original, options.copy, code)) {
    std::cerr << "kestrune-damage: the copy must not be the original\n";
    return 2;
  }
  std::ifstream original(options.original, std::ios::binary);
  if (!original) {
    std::cerr << "kestrune-damage: cannot read " << options.original << "\n";
    return 2;
  }
  const uint32_t pageSize = options.pageSize != 0 ? options.pageSize : HeaderPageSize(original);
  if (pageSize == 0) {
    std::cerr << "kestrune-damage: the header tells no page size; give --page-size\n";
    return 2;
  }
  // A partial page at the end is not counted: 10500 bytes with 4096-byte pages make 2 pages. On
  // failure file_size returns a huge number, so code must be checked before pageCount is used.
  const uint64_t pageCount = fs::file_size(options.original, code) / pageSize;
  if (code) {
    std::cerr << "kestrune-damage: cannot size " << options.original << "\n";
    return 2;
  }
  // One generator serves the choice of pages first and the random bytes afterwards. Changing that
  // order or adding a draw would change the result for a given seed.
  damage::SeededRandom random(options.selection.seed);
  const std::vector<uint32_t> chosen = damage::ChooseFraction(
      Candidates(original, options.selection, pageSize, pageCount), options.selection.fraction, random);
  original.close();

  if (!fs::copy_file(options.original, options.copy, fs::copy_options::overwrite_existing, code)) {
    std::cerr << "kestrune-damage: cannot write " << options.copy << ": " << code.message() << "\n";
    return 2;
  }
  // Opening with both in and out keeps the copied content; out alone would empty the file.
  std::fstream copy(options.copy, std::ios::binary | std::ios::in | std::ios::out);
  // In zero mode this buffer is written unchanged for each page; in random mode it is refilled
  // every time.
  std::vector<uint8_t> fill(pageSize, 0);
  for (uint32_t page : chosen) {
    if (options.randomFill) {
      for (size_t i = 0; i < fill.size(); i += 8) {
        const uint64_t bits = random.Next();
        // The min guards the end of the buffer; page sizes are multiples of 1024, so each step
        // copies the full 8 bytes.
        std::memcpy(fill.data() + i, &bits, std::min<size_t>(8, fill.size() - i));
      }
    }
    // Widened before multiplying: page 1100000 of 4096 bytes starts at 4505600000, which does not
    // fit in 32 bits.
    copy.seekp(static_cast<std::streamoff>(static_cast<uint64_t>(page) * pageSize));
    copy.write(reinterpret_cast<const char*>(fill.data()), pageSize);
  }
  copy.close();
  // Tested once after close, because stream errors stick: this covers opening, seeking, writing
  // and the final flush.
  if (!copy) {
    std::cerr << "kestrune-damage: writing " << options.copy << " failed\n";
    return 2;
  }
  // Prints for example "damaged 2 of 10 pages: 3 7". Choosing no page is no error; the copy then
  // equals the original.
  std::cout << "damaged " << chosen.size() << " of " << pageCount << " pages:";
  for (uint32_t page : chosen) std::cout << ' ' << page;
  std::cout << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) {
    if (!error.empty()) std::cerr << "kestrune-damage: " << error << "\n";
    std::cerr << kUsage;
    // Help ends with 0 and wrong arguments with 2, the code Run also returns for its failures.
    return error.empty() ? 0 : 2;
  }
  return Run(options);
}
