#include "scripts/usable_stored_text.h"

#include "logger/logger.h"
#include "scripts/stored_text_scan.h"

namespace {

// Why the text cannot be used; null when it can.
const char* FaultOf(const StoredTextScan& scan, StoredTextKind kind) {
  if (!scan.IsOnePiece()) return StoredTextFaultText(scan.fault);
  if (kind == StoredTextKind::kPsqlBody) return nullptr;
  if (scan.holdsStatementEnd) return "it holds a ';' outside quotes and comments";
  if (!scan.bracketsMatch) return "its brackets do not match";
  return nullptr;
}

}  // namespace

std::optional<std::string> UsableStoredText(std::string_view text, StoredTextKind kind, Logger& log,
                                            std::string_view object, std::string_view part) {
  const StoredTextScan scan = ScanStoredText(text);
  if (const char* fault = FaultOf(scan, kind)) {
    log.ErrorFormat("%.*s: its %.*s is not used: %s", static_cast<int>(object.size()), object.data(),
                    static_cast<int>(part.size()), part.data(), fault);
    return std::nullopt;
  }
  std::string usable(text);
  if (scan.endsInLineComment) usable.push_back('\n');
  return usable;
}
