// The back-version chain of one record: the primary version in its slot,
// then each older version it names, whole or as differences from the newer
// one, with the transaction states of an inventory page. Input: slot index
// (u16), the next transaction number (u16), then a page image whose first
// page holds the primary version and whose second, when there is one, is
// the transaction inventory page.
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

// One chain a reader and version for the whole run: its buffers are far
// larger than most inputs, and making them anew for each would take most of
// the time an input takes.
VersionChain& ChainOf(const PageImage& image) {
  static std::map<std::pair<const PageReader*, const ReadContext*>, std::unique_ptr<VersionChain>> chains;
  std::unique_ptr<VersionChain>& chain = chains[{&image.Reader(), &image.Context()}];
  if (!chain) chain = std::make_unique<VersionChain>(image.Reader(), image.Context());
  return *chain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint16_t slotIndex = input.U16();
  TransactionCounters counters;
  counters.next = input.U16();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  const std::vector<uint8_t> slotBytes = image.SlotBytesOf(image.Placed().front(), slotIndex);
  const ByteView slot(slotBytes.data(), slotBytes.size());
  const auto primary = ReadRecordHeader(slot, image.Context().ods);
  if (!primary || !layout::IsPrimaryVersion(primary->flags)) return 0;

  std::optional<TransactionInventory> inventory;
  if (image.Placed().size() > 1) inventory.emplace(image.Reader(), counters, std::map<uint32_t, uint32_t>{{0, image.Placed()[1]}}, image.Context());
  size_t versions = 0;
  ChainOf(image).Walk(slot, *primary, inventory ? &*inventory : nullptr, [&](const RecordVersion& version) {
    ++versions;
    Invariant(versions <= VersionChain::kMostVersions + 1);
    Invariant(version.bytes.Size() <= VersionChain::kRecordBufferSize);
    Invariant(!version.deleted || version.bytes.Empty());
    Invariant(version.state <= TransactionState::kUnknown);
    return true;
  });
  return 0;
}
