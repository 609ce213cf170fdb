// The fields of a database file's header page that the engine reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pages/byte_view.h"
#include "pages/ods_version.h"

// The version of the file whose header page this is. A short or unreadable
// header reads as zeros.
OdsVersion ReadOdsVersion(const ByteView& header);

// The page size the header records; 0 when it is none of the powers of two
// from 1024 to 32768, the only sizes the server writes.
uint16_t ReadPageSize(const ByteView& header);

// The SQL dialect the header's flags give the database: 1 or 3. Firebird 3
// moved the flag from bit 8 to bit 4 when it renumbered the header's flags.
int ReadSqlDialect(const ByteView& header, const OdsVersion& ods);

// The name of the next file of the chain; none when the header names no
// next file.
std::optional<std::string> NextFileName(const ByteView& header, const OdsVersion& ods);

// The last database page that the file of this header holds, when the header
// records it (files that continue in another file do).
std::optional<uint32_t> LastPageOfFile(const ByteView& header, const OdsVersion& ods);

// Where nbackup left the database: normal, stalled (locked: the changes since
// the lock are in the delta file alone), merge (the delta was being written
// back), or both bits set, which no server writes.
enum class BackupState { kNormal, kStalled, kMerge, kUnknown };

// The header's nbackup state; normal for the versions before nbackup
// (ODS 11), whose flags give those bits other meanings.
BackupState ReadBackupState(const ByteView& header, const OdsVersion& ods);
const char* BackupStateName(BackupState state);
