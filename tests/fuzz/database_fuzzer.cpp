// Feeds mutated database files through the open, the reading of the whole
// catalogue and every read of the user tables. Any read outside a buffer,
// leak, hang, crash or error that escapes the reader is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/database.h"
#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/page_layout.h"
#include "platform/read_only_file.h"

namespace {

unsigned char cancelByte = 0;

OdsVersion OdsOf(const std::string& path) {
  uint8_t header[layout::kHeaderReadSize] = {};
  platform::ReadOnlyFile file;
  if (file.Open(path)) file.ReadAt(0, header, sizeof header);
  return ReadOdsVersion(ByteView(header, sizeof header));
}

void ReadUserTables(const CDatabase& database) {
  for (const CRdbRELATIONS& relation : database.catalogue().m_RDB$RELATIONS) {
    auto table = database.OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table) continue;
    for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
      for (const FieldDescriptor& field : table->Info().fields) {
        const auto value = table->FieldValue(field);
        if (value && value->kind == Value::Kind::kBlob) table->ReadBlob(value->blob);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The engine reads files by name: hand it one that lives in memory.
  const int fd = memfd_create("database", 0);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  {
    CDatabase database(ReadContext{OdsOf(path), CancelFlag(&cancelByte), Log()});
    if (database.Open(path, false)) ReadUserTables(database);
  }
  close(fd);
  return 0;
}
