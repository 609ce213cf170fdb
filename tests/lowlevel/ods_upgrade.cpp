// kestrune-ods-upgrade DATABASE: what Firebird 5's `gfix -upgrade` does,
// which Firebird 4's gfix and fbsvcmgr (the programs the Firebird 5 root
// runs on its engine) have no name for: the repair service with the
// upgrade option, raising an ODS 13.0 file to 13.1 in place. Run on Firebird
// 5's client library (LD_LIBRARY_PATH) under a Firebird 5 root (FIREBIRD),
// which serves the service manager embedded. Exits 0 once the service has
// finished, 1 with the server's message otherwise.
#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Firebird 5's isc_spb_rpr_upgrade_db; firebird-dev's headers are Firebird 3's.
constexpr uint32_t kUpgradeDatabase = 0x1000;

int Report(const ISC_STATUS* status, const char* step) {
  std::fprintf(stderr, "%s failed:", step);
  const ISC_STATUS* vector = status;
  char message[512];
  while (fb_interpret(message, sizeof message, &vector) > 0) std::fprintf(stderr, " %s", message);
  std::fprintf(stderr, "\n");
  return 1;
}

// The attachment's block counts a text's length in one byte, the start's
// in two.
void AppendShortText(std::string& block, char tag, const std::string& text) {
  block += tag;
  block += static_cast<char>(text.size());
  block += text;
}

void AppendText(std::string& block, char tag, const std::string& text) {
  block += tag;
  block += static_cast<char>(text.size() & 0xFF);
  block += static_cast<char>(text.size() >> 8);
  block += text;
}

void AppendNumber(std::string& block, char tag, uint32_t number) {
  block += tag;
  for (int shift = 0; shift < 32; shift += 8) block += static_cast<char>((number >> shift) & 0xFF);
}

// The service runs on after its start: it has finished once a query for
// its output answers with no more lines.
bool AwaitEnd(ISC_STATUS* status, isc_svc_handle* service) {
  const char wanted[] = {isc_info_svc_line};
  char answer[1024];
  for (int round = 0; round < 100000; ++round) {
    if (isc_service_query(status, service, nullptr, 0, nullptr, sizeof wanted, wanted, sizeof answer, answer))
      return false;
    if (answer[0] != isc_info_svc_line) return true;
    const unsigned length = static_cast<unsigned char>(answer[1]) | static_cast<unsigned char>(answer[2]) << 8;
    if (length == 0) return true;
    std::fwrite(answer + 3, 1, length < sizeof answer - 3 ? length : sizeof answer - 3, stdout);
    std::fputc('\n', stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrune-ods-upgrade DATABASE\n");
    return 2;
  }
  ISC_STATUS_ARRAY status{};
  isc_svc_handle service = 0;
  std::string attach = {isc_spb_version, isc_spb_current_version};
  AppendShortText(attach, isc_spb_user_name, "SYSDBA");
  if (isc_service_attach(status, 0, "service_mgr", &service, static_cast<unsigned short>(attach.size()),
                         attach.data()))
    return Report(status, "attaching the service manager");

  std::string start = {isc_action_svc_repair};
  AppendText(start, isc_spb_dbname, argv[1]);
  AppendNumber(start, isc_spb_options, kUpgradeDatabase);
  int result = 0;
  if (isc_service_start(status, &service, nullptr, static_cast<unsigned short>(start.size()), start.data()) ||
      !AwaitEnd(status, &service))
    result = Report(status, "upgrading");
  ISC_STATUS_ARRAY detached{};
  isc_service_detach(detached, &service);
  return result;
}
