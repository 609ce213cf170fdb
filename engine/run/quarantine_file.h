// quarantine.txt of the recovered folder: every record the reading of the
// tables saw but could not place (of a lost format, misshapen, or a slot past
// its page's end), with the raw bytes of its slot, so that nothing the
// engine read is thrown away unseen. Hex text, one record a line:
//
//   Kestrune quarantine 1
//   # relation page slot transaction reason length kept bytes
//   130 212 3 1234 misshapen 57 57 0a00000000...
//   end records 1 kept 1 notKept 0 bytesKept 57
//
// transaction is '-' where the record's header was not read; length is what
// the slot gives, kept the bytes that follow (those on the page, for a slot
// past its end). The bytes kept are capped: records past the cap are counted
// as not kept, and the last line says how many.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/quarantine_sink.h"

struct QuarantineCounts {
  uint64_t records = 0;   // records handed over
  uint64_t kept = 0;      // of those, written with their bytes
  uint64_t notKept = 0;   // past the cap: counted only
  uint64_t bytesKept = 0;
  uint64_t formatLost = 0;
  uint64_t misshapen = 0;
  uint64_t slotsPastPage = 0;
  bool written = false;   // quarantine.txt holds them
};

class QuarantineFile : public QuarantineSink {
 public:
  explicit QuarantineFile(uint64_t byteCap = kDefaultByteCap) : byteCap_(byteCap) {}

  void Keep(const QuarantinedRecord& record) override;
  const QuarantineCounts& Counts() const { return counts_; }
  // The file's whole text, its last line included.
  std::string Text() const;

  static constexpr uint64_t kDefaultByteCap = 16ull * 1024 * 1024;

 private:
  uint64_t byteCap_;
  QuarantineCounts counts_;
  std::string lines_;
};

// Writes the file into the folder when any record was handed over; the
// failure ("<path>: <system error>") when it cannot be written.
std::optional<std::string> WriteQuarantine(const std::string& folder, const QuarantineFile& quarantine);
