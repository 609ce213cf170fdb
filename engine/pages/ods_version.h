// The on-disk structure version of a database: which layouts its pages,
// records, formats and system relations have.
#pragma once

#include <cstdint>

struct OdsVersion {
  static constexpr uint8_t kFirebirdFlag = 0x80;

  uint8_t type = 0;  // kFirebirdFlag marks a Firebird database; 0 an InterBase one
  uint8_t major = 0;
  uint16_t minor = 0;

  constexpr bool operator==(const OdsVersion&) const = default;
  constexpr bool IsFirebird() const { return type == kFirebirdFlag; }
  constexpr bool AtLeast(uint8_t wantedMajor, uint16_t wantedMinor = 0) const {
    return major > wantedMajor || (major == wantedMajor && minor >= wantedMinor);
  }
  // Firebird 3 (ODS 12) rebuilt the header page, the header entries, the
  // generator pages and the record format blobs.
  constexpr bool IsFirebird3OrLater() const { return IsFirebird() && AtLeast(12); }
  // InterBase widened metadata names to 67 bytes and format items to 16
  // bytes with ODS 11; Firebird kept 31 and 12.
  constexpr bool HasWideInterBaseNames() const { return !IsFirebird() && AtLeast(11); }
};
