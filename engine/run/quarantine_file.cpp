/*
 * Collects records that could not be placed as lines of text in memory, and writes them out in one
 * go at the end. Keep counts each record and its reason, then adds a line while the byte cap
 * allows. Text puts the heading before the lines and the totals after them, and WriteQuarantine
 * hands the result to WriteNewFileText.
 */
#include "run/quarantine_file.h"

#include "platform/platform.h"
#include "recovered_folder/folder_names.h"
#include "run/new_file_text.h"

namespace {

const char* ReasonText(QuarantineReason reason) {
  switch (reason) {
    case QuarantineReason::kFormatLost: return "formatLost";
    case QuarantineReason::kSlotPastPage: return "slotPastPage";
    case QuarantineReason::kMisshapen: break;
  }
  return "misshapen";
}

void CountReason(QuarantineReason reason, QuarantineCounts& counts) {
  switch (reason) {
    case QuarantineReason::kFormatLost: ++counts.formatLost; return;
    case QuarantineReason::kSlotPastPage: ++counts.slotsPastPage; return;
    case QuarantineReason::kMisshapen: ++counts.misshapen; return;
  }
}

void AppendHex(const ByteView& bytes, std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.Size(); ++i) {
    const uint8_t byte = bytes.U8(i);
    // The high half comes first: 0x3a becomes 3a.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
}

}  // namespace

void QuarantineFile::Keep(const QuarantinedRecord& record) {
  ++counts_.records;
  // Counted before the cap is tested, so the reasons cover records that are not kept.
  CountReason(record.reason, counts_);
  // A record is kept whole or not at all, and a smaller one may still fit later: with a cap of 100
  // and 90 bytes held, 20 bytes are refused, then 10 are taken.
  if (counts_.bytesKept + record.bytes.Size() > byteCap_) {
    ++counts_.notKept;
    return;
  }
  ++counts_.kept;
  counts_.bytesKept += record.bytes.Size();
  // The fields stand in the order of the heading in Text; both change together.
  lines_ += std::to_string(record.relationId) + ' ' + std::to_string(record.page) + ' ' + std::to_string(record.slot) +
            ' ' + (record.transaction ? std::to_string(*record.transaction) : std::string("-")) + ' ' +
            ReasonText(record.reason) + ' ' + std::to_string(record.length) + ' ' +
            std::to_string(record.bytes.Size()) + ' ';
  AppendHex(record.bytes, lines_);
  lines_ += '\n';
}

std::string QuarantineFile::Text() const {
  return "Kestrune quarantine 1\n# relation page slot transaction reason length kept bytes\n" + lines_ + "end records " +
         std::to_string(counts_.records) + " kept " + std::to_string(counts_.kept) + " notKept " +
         std::to_string(counts_.notKept) + " bytesKept " + std::to_string(counts_.bytesKept) + "\n";
}

std::optional<std::string> WriteQuarantine(const std::string& folder, const QuarantineFile& quarantine) {
  if (quarantine.Counts().records == 0) return std::nullopt;
  return WriteNewFileText(folder + platform::kPathSeparator + recovered_folder::kQuarantine, quarantine.Text());
}
