// Slot N of page P as the older versions, fragments and blob headers are
// read: every check on the name, and the guard that ends a walk.
#include <gtest/gtest.h>

#include <string>

#include "fixture_builder.h"
#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "reading_test_support.h"
#include "records/page_slot_reader.h"

namespace {

using fixture::Image;
using reading_test::CancelByte;
using reading_test::ScratchFolder;

// The image and the reader both take this size, and the slot that runs off the page is worked out
// from it.
constexpr uint32_t kPageSize = 1024;
constexpr OdsVersion kFirebird25{0x80, 11, 2};
constexpr uint32_t kData = 1;
constexpr uint32_t kOther = 2;
constexpr char kFirst[] = "the first record, longer than its header";

// SetUp writes one data page with a slot for each fault the tests ask about, opens the file, and
// leaves the slot numbers in the fields.
class PageSlotReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Image image(kPageSize);
    image.WriteHeader(kFirebird25);
    image.DataPage(kData, 128);
    // Longer than any record header, so that the bytes are the slot's own.
    first_ = image.AddSlot(kData, fixture::Text(kFirst));
    image.AddSlot(kData, fixture::Text("second record, as long as a record's header is"));
    // A slot naming bytes past the page, an empty one, and one that names
    // the first slot's bytes again.
    past_ = image.AddSlot(kData, fixture::Text("x"));
    // Offset 1020 and length 16 end at 1036, twelve bytes past the page's 1024.
    image.SetSlot(kData, past_, kPageSize - 4, 16);
    empty_ = image.AddSlot(kData, fixture::Text("y"));
    image.SetSlot(kData, empty_, 0, 0);
    shared_ = image.AddSlot(kData, fixture::Text("z"));
    const uint8_t* page = image.Page(kData);
    const uint32_t at = layout::kDataSlotsOffset + layout::kSlotSize * first_;
    // A slot entry is an offset and then a length, two bytes each with the low byte first. Copying
    // both from the first slot makes the two name exactly the same bytes.
    image.SetSlot(kData, shared_, static_cast<uint16_t>(page[at] | page[at + 1] << 8),
                  static_cast<uint16_t>(page[at + 2] | page[at + 3] << 8));
    // This holds only while the shared slot is the last one added; a slot added after it would
    // make count_ a real slot.
    count_ = static_cast<uint16_t>(shared_ + 1);
    image.Page(kOther)[layout::kPageTypeOffset] = layout::kPointerPageType;
    image.Write(folder_ / "f.fdb");
    // The flag lives outside the fixture and the reader is handed its address, so it is cleared
    // before Open.
    CancelByte() = 0;
    ASSERT_TRUE(reader_.Open((folder_ / "f.fdb").string(), kFirebird25, CancelFlag(&CancelByte()), kPageSize));
  }

  // Declared before the reader, so that the reader is destroyed before the folder holding its
  // file.
  ScratchFolder folder_;
  PageReader reader_{Log()};
  uint16_t first_ = 0, past_ = 0, empty_ = 0, shared_ = 0, count_ = 0;
};

TEST_F(PageSlotReaderTest, EachFaultOfTheNameIsToldAndOnlyASoundSlotIsRead) {
  struct Case {
    const char* what;
    uint32_t page;
    uint32_t slot;
    SharedSlots shared;
    SlotFault fault;
  };
  const Case cases[] = {
      {"a sound slot", kData, first_, SharedSlots::kPassOver, SlotFault::kNone},
      {"the slot count itself, one past the last", kData, count_, SharedSlots::kRead, SlotFault::kNoSuchSlot},
      {"far past the slot array", kData, 400, SharedSlots::kRead, SlotFault::kNoSuchSlot},
      {"bytes past the page's end", kData, past_, SharedSlots::kRead, SlotFault::kOutsidePage},
      {"an empty slot", kData, empty_, SharedSlots::kRead, SlotFault::kEmpty},
      {"the bytes of an earlier slot, passed over", kData, shared_, SharedSlots::kPassOver, SlotFault::kSharedBytes},
      {"the bytes of an earlier slot, read", kData, shared_, SharedSlots::kRead, SlotFault::kNone},
      {"a page of another type", kOther, 0, SharedSlots::kRead, SlotFault::kNoDataPage},
      {"a page past the file", 5000, 0, SharedSlots::kRead, SlotFault::kUnreadablePage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reader for each case keeps the reads and slots of one case from counting in the next.
    PageSlotReader slots(reader_, 10, c.shared);
    const SlotRead read = slots.Read(c.page, c.slot);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.Found(), c.fault == SlotFault::kNone);
    EXPECT_EQ(read.bytes.Empty(), c.fault != SlotFault::kNone);
  }
  PageSlotReader slots(reader_, 10, SharedSlots::kPassOver);
  const ByteView bytes = slots.Read(kData, first_).bytes;
  // The whole view is compared, so a byte too many or too few at the end fails as well.
  EXPECT_EQ(bytes.Text(0, bytes.Size()), kFirst);
}

TEST_F(PageSlotReaderTest, AWalkEndsAtItsMostReadsAndANewWalkStartsAgain) {
  PageSlotReader slots(reader_, 3, SharedSlots::kPassOver);
  // Reading one slot again is not taken for shared bytes, even with kPassOver, yet each repeat
  // counts towards the limit of 3.
  for (int read = 0; read < 3; ++read) EXPECT_TRUE(slots.Read(kData, first_).Found()) << read;
  // The slot is still sound; the fourth read fails on the count alone.
  EXPECT_EQ(slots.Read(kData, first_).fault, SlotFault::kTooManyReads);
  slots.StartWalk();
  EXPECT_TRUE(slots.Read(kData, first_).Found());
}

}  // namespace
