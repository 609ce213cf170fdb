#include "run/ods_version_reader.h"

#include <cstring>

OdsVersion ReadOdsVersion(const platform::ReadOnlyFile& file) {
  // A short or unreadable header reads as zeros.
  unsigned char header[68] = {};
  file.ReadAt(0, header, sizeof header);
  OdsVersion ods;
  ods.major = header[18];
  ods.type = header[19];
  // From ODS 12 on the minor version moved two bytes further; the older
  // place now holds bytes that would pass for a minor version of 1.
  size_t minorAt = ods.major >= 12 ? 64 : 62;
  ods.minor = static_cast<uint16_t>(header[minorAt] | (header[minorAt + 1] << 8));
  return ods;
}
