// The files that continue a database past its primary file: where one the
// header names is looked for, and what its own header must say before its
// pages are taken as this database's. The header is the damaged file's own
// bytes, so the path it records may name any file on the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pages/byte_view.h"
#include "pages/ods_version.h"

enum class ChainFilePaths {
  // The recorded path's file name alone, in the primary file's folder: a
  // copied database lies together, and nothing else is read.
  kBesidePrimary,
  // The path as the header records it, for files still where the server
  // put them; only when the user asks for it.
  kAsRecorded,
};

// Where the file a header records is looked for; nothing when the recorded
// path ends in no file name.
std::optional<std::string> ChainFileLocation(const std::string& recorded, const std::string& primaryPath,
                                             ChainFilePaths paths);

// What the header of a file that continues the chain holds where the server
// made it so.
struct ChainLink {
  uint16_t sequence = 0;  // 1 for the file after the primary, and so on
  uint16_t pageSize = 0;  // the primary's
  OdsVersion ods;         // the primary's
  // The page the previous file's header says the file begins at; unknown
  // where that header records no last page.
  std::optional<uint32_t> firstPage;
};

// Why the header does not continue the chain as the link says; nothing when
// it does.
std::optional<std::string> ChainLinkMismatch(const ByteView& header, const ChainLink& link);
