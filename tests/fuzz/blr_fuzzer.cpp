// The SQL the BLR decompiler writes for a default, a check, a computed
// value, a check constraint's trigger and a view's selection. Whatever the
// BLR, it never reads past its bytes nor nests without end, and every text
// it gives passes the stored-text scan like any source text: one piece for
// isql, no ';', brackets that match, no open comment. Input: the use (a
// byte: 0 to 3 for DecompiledBlr's uses, 4 and up for a view), for a view
// the length (u8) and bytes of one column's expression, then the BLR.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "invariant.h"
#include "scripts/blr_decompiler.h"
#include "scripts/stored_text_scan.h"

namespace {

std::string_view Text(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.Data()), bytes.Size()}; }

void CheckText(const std::optional<std::string>& text) {
  if (!text) return;
  const StoredTextScan scan = ScanStoredText(*text);
  Invariant(scan.IsOnePiece() && !scan.holdsStatementEnd && scan.bracketsMatch && !scan.endsInLineComment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t use = input.U8();
  std::string why;
  if (use < 4) {
    CheckText(DecompiledBlr(Text(input.Rest()), static_cast<BlrUse>(use), why));
    return 0;
  }
  const std::string column(Text(input.Take(input.U8())));
  // Names with a quote and a terminator in them, as a damaged catalogue
  // may give.
  BlrCatalogue catalogue;
  catalogue.fieldName = [](std::string_view, int32_t id) -> std::optional<std::string> {
    return "F\";" + std::to_string(id);
  };
  catalogue.relationName = [](int32_t id) -> std::optional<std::string> { return "R'--" + std::to_string(id); };
  std::vector<BlrViewColumn> columns = {{use - 4, "ID\"", {}}};
  if (!column.empty()) columns.push_back({0, {}, column});
  CheckText(DecompiledView(Text(input.Rest()), columns, catalogue, why));
  return 0;
}
