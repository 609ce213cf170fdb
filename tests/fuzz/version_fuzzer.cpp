// The back-version chain of one record: the primary version in its slot,
// then each older version it names, whole or as differences from the newer
// one, with the transaction states of an inventory page. Input: slot index
// (u16), the next transaction number (u16), the longest row of the record's
// relation (u16), then a page image whose first page holds the primary
// version and whose second, when there is one, is the transaction inventory
// page.
//
// The chain is walked twice, in the whole room and no further than the
// longest row: both must meet the same versions, and every version a row
// could be read from must have the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"
#include "pages/page_layout.h"
#include "pages/transaction_inventory.h"
#include "records/record_header.h"
#include "records/version_chain.h"

namespace {

// A whole-room chain a reader and version for the whole run: its buffers
// are far larger than most inputs.
VersionChain& WholeChainOf(const PageImage& image) {
  static std::map<std::pair<const PageReader*, const ReadContext*>, std::unique_ptr<VersionChain>> chains;
  std::unique_ptr<VersionChain>& chain = chains[{&image.Reader(), &image.Context()}];
  if (!chain) chain = std::make_unique<VersionChain>(image.Reader(), image.Context(), VersionChain::kRecordBufferSize);
  return *chain;
}

struct SeenVersion {
  uint64_t transaction;
  TransactionState state;
  bool deleted;
  uint8_t format;
  std::vector<uint8_t> bytes;
};

std::vector<SeenVersion> Walk(VersionChain& chain, const ByteView& slot, const RecordHeader& primary,
                              const TransactionInventory* inventory) {
  std::vector<SeenVersion> seen;
  // Each input is a read of its own: what the chain read for the inputs
  // before is no claim on this one's slots.
  chain.ForgetReadSlots();
  chain.Walk(slot, primary, inventory, [&](const RecordVersion& version) {
    Invariant(seen.size() <= VersionChain::kMostVersions);
    Invariant(version.bytes.Size() <= VersionChain::kRecordBufferSize);
    Invariant(!version.deleted || version.bytes.Empty());
    Invariant(version.state <= TransactionState::kUnknown);
    seen.push_back({version.transaction, version.state, version.deleted, version.format,
                    std::vector<uint8_t>(version.bytes.Data(), version.bytes.Data() + version.bytes.Size())});
    return true;
  });
  return seen;
}

// A version no longer than the longest row reads the same; a longer one is
// longer in both, and alike as far as a row reaches.
void CheckSameVersions(const std::vector<SeenVersion>& whole, const std::vector<SeenVersion>& capped, size_t longest) {
  Invariant(whole.size() == capped.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    const SeenVersion& a = whole[i];
    const SeenVersion& b = capped[i];
    Invariant(a.transaction == b.transaction && a.state == b.state && a.deleted == b.deleted && a.format == b.format);
    if (a.bytes.size() <= longest) {
      Invariant(a.bytes == b.bytes);
    } else {
      Invariant(b.bytes.size() > longest && std::equal(a.bytes.begin(), a.bytes.begin() + longest, b.bytes.begin()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint16_t slotIndex = input.U16();
  TransactionCounters counters;
  counters.next = input.U16();
  const size_t longest = input.U16();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  const std::vector<uint8_t> slotBytes = image.SlotBytesOf(image.Placed().front(), slotIndex);
  const ByteView slot(slotBytes.data(), slotBytes.size());
  const auto primary = ReadRecordHeader(slot, image.Context().ods);
  if (!primary || !layout::IsPrimaryVersion(primary->flags)) return 0;

  std::optional<TransactionInventory> inventory;
  if (image.Placed().size() > 1) inventory.emplace(image.Reader(), counters, std::map<uint32_t, uint32_t>{{0, image.Placed()[1]}}, image.Context());
  const TransactionInventory* states = inventory ? &*inventory : nullptr;
  const std::vector<SeenVersion> whole = Walk(WholeChainOf(image), slot, *primary, states);
  VersionChain capped(image.Reader(), image.Context(), longest);
  CheckSameVersions(whole, Walk(capped, slot, *primary, states), longest);
  return 0;
}
