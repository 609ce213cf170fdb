// Records the reading saw but could not place are kept with their raw bytes
// in quarantine.txt, and report.json counts them: a slot of a user table's
// data page made to run past the page's end keeps the bytes from its offset
// to the page's end, and a record whose format byte names no format keeps
// its slot's bytes, each equal to the damaged page's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_text.h"
#include "pages/page_layout.h"
#include "run/quarantine_file.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t U16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
void SetU16(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::string Hex(const Bytes& bytes, size_t from, size_t to) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = from; i < to; ++i) text += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
  return text;
}

// A record of one piece and one version, so that its slot is the whole row.
bool IsWholeRecord(const Bytes& page, uint16_t offset) {
  if (offset + layout::kWholeHeaderSize > page.size()) return false;
  const uint16_t flags = U16(page, offset + layout::kRecordFlagsOffset);
  const bool plain = (flags & ~layout::kFlagLongTransaction) == 0;
  return plain && U16(page, offset + layout::kRecordBackPageOffset) == 0 &&
         U16(page, offset + layout::kRecordBackPageOffset + 2) == 0;
}

struct Damage {
  uint32_t page = 0;
  uint16_t relation = 0;
  // Slot 0 now runs past the page; slot 1's record names format 250.
  std::string pastPageLine;
  std::string formatLostLine;
};

// The first user table's data page with two primary records, damaged in
// place in the copy; the lines quarantine.txt must hold for it.
Damage DamageFirstDataPage(Bytes& file) {
  const size_t pageSize = U16(file, layout::kHeaderPageSizeOffset);
  Damage damage;
  for (size_t at = pageSize; at + pageSize <= file.size(); at += pageSize) {
    Bytes page(file.begin() + at, file.begin() + at + pageSize);
    const uint16_t relation = U16(page, layout::kDataRelationOffset);
    if (page[layout::kPageTypeOffset] != layout::kDataPageType || relation < 128 ||
        U16(page, layout::kDataSlotCountOffset) < 2)
      continue;
    const uint16_t offset0 = U16(page, layout::kDataSlotsOffset);
    const uint16_t offset1 = U16(page, layout::kDataSlotsOffset + 4);
    const uint16_t length1 = U16(page, layout::kDataSlotsOffset + 6);
    if (offset0 == 0 || offset1 == 0 || length1 <= layout::kWholeHeaderSize || offset0 <= offset1 ||
        !IsWholeRecord(page, offset0) || !IsWholeRecord(page, offset1))
      continue;
    const uint16_t pastEnd = static_cast<uint16_t>(pageSize - offset0 + 16);
    SetU16(page, layout::kDataSlotsOffset + 2, pastEnd);
    page[offset1 + layout::kRecordFormatOffset] = 250;
    std::copy(page.begin(), page.end(), file.begin() + at);
    damage.page = static_cast<uint32_t>(at / pageSize);
    damage.relation = relation;
    const std::string where = std::to_string(relation) + " " + std::to_string(damage.page) + " ";
    damage.pastPageLine = where + "0 - slotPastPage " + std::to_string(pastEnd) + " " +
                          std::to_string(pageSize - offset0) + " " + Hex(page, offset0, pageSize) + "\n";
    damage.formatLostLine = " formatLost " + std::to_string(length1) + " " + std::to_string(length1) + " " +
                            Hex(page, offset1, offset1 + length1) + "\n";
    return damage;
  }
  ADD_FAILURE() << "no data page of a user table with two records";
  return damage;
}

}  // namespace

TEST(Quarantine, RecordsThatCannotBePlacedKeepThePagesOwnBytesAndTheReportCountsThem) {
  TempDir work("quarantine");
  std::ifstream in(fs::path(KESTRUNE_CORPUS_DIR) / "employee_ods11_1.gdb", std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 8192u);
  const Damage damage = DamageFirstDataPage(file);
  ASSERT_NE(damage.page, 0u);
  const fs::path copy = work.path() / "employee.gdb";
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

  ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-l", (work.path() / "kestrune.log").string(), copy.string(),
                  (work.path() / "out").string()};
  request.timeLimit = std::chrono::minutes(2);
  const ProcessResult run = RunProcess(request);
  EXPECT_EQ(run.exitCode, 7) << run.out << run.err;
  fs::path folder;
  for (const auto& entry : fs::directory_iterator(work.path() / "out"))
    if (entry.is_directory()) folder = entry.path();
  ASSERT_FALSE(folder.empty());

  const std::string quarantine = ReadWhole(folder / "quarantine.txt");
  EXPECT_TRUE(quarantine.starts_with("Kestrune quarantine 1\n")) << quarantine;
  EXPECT_NE(quarantine.find("\n" + damage.pastPageLine), std::string::npos) << quarantine;
  // The record's transaction comes from its header, which was read.
  const std::string formatLostAt = "\n" + std::to_string(damage.relation) + " " + std::to_string(damage.page) + " 1 ";
  const size_t line = quarantine.find(formatLostAt);
  ASSERT_NE(line, std::string::npos) << quarantine;
  EXPECT_NE(quarantine.find(damage.formatLostLine, line), std::string::npos) << quarantine;
  EXPECT_NE(quarantine.find("\nend records 2 kept 2 notKept 0 bytesKept "), std::string::npos) << quarantine;

  // report.json counts them, and stays valid against its schema.
  ProcessRequest check;
  check.argv = {KESTRUNE_PYTHON, KESTRUNE_REPORT_CHECK, KESTRUNE_REPORT_SCHEMA, (folder / "report.json").string()};
  const ProcessResult valid = RunProcess(check);
  EXPECT_EQ(valid.exitCode, 0) << valid.err;
  const std::string report = ReadWhole(folder / "report.json");
  EXPECT_NE(report.find("\"quarantine\": {\n    \"file\": \"quarantine.txt\",\n    \"records\": 2,\n    \"kept\": 2,\n"
                        "    \"notKept\": 0,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\"formatLost\": 1,\n    \"misshapen\": 0,\n    \"slotsPastPage\": 1\n"), std::string::npos)
      << report;

  // An inspection of the same file writes the reports alone: the records are
  // counted, none is kept, and the report names no file.
  ProcessRequest inspect;
  inspect.argv = {KESTRUNE_PROGRAM, "--inspect", "-l", (work.path() / "inspect.log").string(), copy.string(),
                  (work.path() / "inspected").string()};
  inspect.timeLimit = std::chrono::minutes(2);
  const ProcessResult inspected = RunProcess(inspect);
  EXPECT_EQ(inspected.exitCode, 7) << inspected.out << inspected.err;
  fs::path reports;
  for (const auto& entry : fs::directory_iterator(work.path() / "inspected"))
    if (entry.is_directory()) reports = entry.path();
  ASSERT_FALSE(reports.empty());
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(reports)) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"report.html", "report.json"}));
  const std::string counted = ReadWhole(reports / "report.json");
  EXPECT_NE(counted.find("\"quarantine\": {\n    \"file\": null,\n    \"records\": 2,\n    \"kept\": 0,\n"
                         "    \"notKept\": 2,\n    \"bytesKept\": 0,"),
            std::string::npos)
      << counted;
}

TEST(Quarantine, BytesPastTheCapAreCountedNotKept) {
  const uint8_t bytes[6] = {0x00, 0x7f, 0x80, 0xff, 0x0a, 0x22};
  QuarantineFile file(10);
  file.Keep({.relationId = 130, .page = 7, .slot = 2, .transaction = 41, .reason = QuarantineReason::kMisshapen,
             .length = 6, .bytes = ByteView(bytes, 6)});
  file.Keep({.relationId = 130, .page = 7, .slot = 3, .transaction = std::nullopt,
             .reason = QuarantineReason::kSlotPastPage, .length = 900, .bytes = ByteView(bytes, 6)});
  file.Keep({.relationId = 131, .page = 9, .slot = 0, .transaction = 5, .reason = QuarantineReason::kFormatLost,
             .length = 4, .bytes = ByteView(bytes, 4)});
  EXPECT_EQ(file.Text(),
            "Kestrune quarantine 1\n# relation page slot transaction reason length kept bytes\n"
            "130 7 2 41 misshapen 6 6 007f80ff0a22\n"
            "131 9 0 5 formatLost 4 4 007f80ff\n"
            "end records 3 kept 2 notKept 1 bytesKept 10\n");
  EXPECT_EQ(file.Counts().slotsPastPage, 1u);
}
