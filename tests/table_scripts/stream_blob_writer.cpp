// Adds rows whose blob is written as a stream blob, the kind that client
// programs create and isql cannot: the server stores its bytes without
// segment length words, on blob pages once it outgrows a data page.
//
//   stream_blob_writer DATABASE TABLE LENGTH...
//
// Each LENGTH adds a row (ID = its position, B = LENGTH bytes of a pattern
// that runs through every byte value).
#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The call failed only if the vector opens with 1 and a nonzero code follows. Success leaves that
// code 0, so nothing is printed and the caller goes on.
bool Failed(const ISC_STATUS* status, const char* step) {
  if (status[0] != 1 || status[1] == 0) return false;
  std::fprintf(stderr, "%s failed:\n", step);
  isc_print_status(status);
  return true;
}

std::vector<char> Pattern(unsigned long length) {
  std::vector<char> bytes(length);
  // Multiplying by 7 visits all 256 values before repeating, and i / 251 shifts the later rounds:
  // byte 256 is 1 where byte 0 is 0, so neighbouring 256-byte blocks differ.
  for (unsigned long i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

bool WriteStreamBlob(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const std::vector<char>& bytes,
                     ISC_QUAD* id) {
  isc_blob_handle blob = 0;
  // The parameter block reads version, item, item length 1, value. Without the type item the
  // server would create an ordinary segmented blob.
  const char parameters[] = {isc_bpb_version1, isc_bpb_type, 1, isc_bpb_type_stream};
  isc_create_blob2(status, db, tr, &blob, id, sizeof parameters, parameters);
  if (Failed(status, "create blob")) return false;
  // The segment length is an unsigned short, so a piece must stay below 65536. 5000000 bytes go
  // out as 166 full pieces and one of 20000; length 0 skips the loop and still leaves an empty
  // blob.
  const size_t piece = 30000;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    const auto size = static_cast<unsigned short>(std::min(piece, bytes.size() - at));
    isc_put_segment(status, &blob, size, bytes.data() + at);
    if (Failed(status, "write blob")) return false;
  }
  // The blob has to be closed before InsertRow stores its id in a row.
  isc_close_blob(status, &blob);
  return !Failed(status, "close blob");
}

bool InsertRow(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, const std::string& table, int rowId,
               ISC_QUAD* id) {
  // XSQLDA declares room for a single variable, so the space for two is reserved as raw bytes.
  std::vector<char> area(XSQLDA_LENGTH(2));
  auto* parameters = reinterpret_cast<XSQLDA*>(area.data());
  parameters->version = SQLDA_VERSION1;
  parameters->sqln = parameters->sqld = 2;
  short notNull = 0;
  XSQLVAR& key = parameters->sqlvar[0];
  key = XSQLVAR{};
  // The added 1 marks the type as nullable, which makes the server read sqlind; 0 there means a
  // value is present.
  key.sqltype = SQL_LONG + 1;
  key.sqllen = sizeof rowId;
  key.sqldata = reinterpret_cast<char*>(&rowId);
  key.sqlind = &notNull;
  XSQLVAR& value = parameters->sqlvar[1];
  value = XSQLVAR{};
  value.sqltype = SQL_BLOB + 1;
  value.sqllen = sizeof *id;
  value.sqldata = reinterpret_cast<char*>(id);
  value.sqlind = &notNull;
  // The table name is not quoted, so the server folds it to upper case and "streamed" finds
  // STREAMED.
  const std::string insert = "insert into " + table + " (id, b) values (?, ?)";
  isc_dsql_execute_immediate(status, db, tr, 0, insert.c_str(), SQL_DIALECT_V6, parameters);
  return !Failed(status, "insert");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: stream_blob_writer DATABASE TABLE LENGTH...\n");
    return 2;
  }
  ISC_STATUS_ARRAY status = {};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // The 6 is the length of the user name after it and must change with it.
  const char login[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
  isc_attach_database(status, 0, argv[1], &db, sizeof login, login);
  if (Failed(status, "attach")) return 1;
  isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
  if (Failed(status, "start")) return 1;
  // The first length is argv[3], which gets ID 1. All rows share one transaction, so a failure on
  // a later row returns before the commit.
  for (int i = 3; i < argc; ++i) {
    ISC_QUAD id{};
    if (!WriteStreamBlob(status, &db, &tr, Pattern(std::strtoul(argv[i], nullptr, 10)), &id)) return 1;
    if (!InsertRow(status, &db, &tr, argv[2], i - 2, &id)) return 1;
  }
  isc_commit_transaction(status, &tr);
  if (Failed(status, "commit")) return 1;
  isc_detach_database(status, &db);
  return 0;
}
