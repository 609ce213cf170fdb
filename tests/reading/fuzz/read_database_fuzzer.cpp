// Feeds mutated database files through the open and every read of the
// system tables and user tables. Any read outside a buffer, leak, hang or
// crash is a finding.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "platform/read_only_file.h"
#include "records/sql_type.h"
#include "run/engine_lifetime.h"
#include "run/ods_version_reader.h"
#include "run/run_state.h"

namespace {

unsigned char cancelByte = 0;

void ReadUserTables(CDatabase& database) {
  std::vector<int16_t> ids;
  auto& relations = database.m_RDB$RELATIONS;
  for (relations.MoveFirst(true); !relations.AtEnd(); relations.MoveNext(true)) {
    int16_t id = 0;
    if (relations.GetFieldValue(3, &id, sizeof id) == 0) ids.push_back(id);
  }
  static uint8_t value[2 * 65535 + 2];
  for (int16_t id : ids) {
    auto table = database.OpenTable(static_cast<uint16_t>(id));
    if (!table) continue;
    for (table->MoveFirst(true); !table->AtEnd(); table->MoveNext(true)) {
      for (uint32_t field = 0; field < table->Info().fields.size(); ++field) {
        if (table->GetFieldValue(field, value, sizeof value) != 0) continue;
        if (table->Info().fields[field].sqlType != SQL_BLOB) continue;
        uint32_t blobId[2];
        std::memcpy(blobId, value, sizeof blobId);
        uint32_t length = 0;
        table->ReadBlob(blobId[0], blobId[1], &length);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EngineLoad();
  // Lines written to disk for every input would only slow the search.
  Log().Disable();
  TheRunState().CancelFlag = &cancelByte;
  return 0;
}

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
  platform::ReadOnlyFile header;
  TheRunState().OdsVersion = header.Open(path) ? ReadOdsVersion(header) : OdsVersion{};
  header.Close();
  {
    CDatabase database;
    if (database.Open(path.c_str(), "/tmp") == 0) {
      for (uint16_t id = 0; id < 32; ++id) {
        CSysTable& table = *database.SystemTable(id);
        for (table.FirstRow(); !table.AtEnd(); table.NextRow()) {
        }
      }
      ReadUserTables(database);
    }
    database.Close();
  }
  close(fd);
  return 0;
}
