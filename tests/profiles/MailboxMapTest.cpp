/*
 * Checks how mailbox slots map to DUT addresses. A map holds one hexadecimal text per slot;
 * selecting a family replaces the texts, and Address converts the text of a slot when asked. The
 * tests compare texts and addresses separately, so that the two cannot drift apart.
 */
#include "profiles/MailboxMap.h"

#include <gtest/gtest.h>

namespace kestran::profiles {
namespace {

// The order matches the text tables below and the offsets in SlotOffsets, since all of them are
// walked with the same index.
constexpr Slot kSlots[kSlotCount] = {
    Slot::Rssi,    Slot::PacketCount, Slot::Start, Slot::Command, Slot::Parameter,
    Slot::Channel, Slot::RfMode,      Slot::Hop,   Slot::RxCount, Slot::Pa};

using Texts = std::array<std::string, kSlotCount>;

// Lower-case digits without a prefix. The offsets run from 4 to c without a gap, and the last slot
// then jumps to 14.
const Texts k8000 = {"8004", "8005", "8006", "8007", "8008",
                     "8009", "800a", "800b", "800c", "8014"};
const Texts k40000 = {"40004", "40005", "40006", "40007", "40008",
                      "40009", "4000a", "4000b", "4000c", "40014"};
const Texts kC0000000 = {"c0000004", "c0000005", "c0000006", "c0000007", "c0000008",
                         "c0000009", "c000000a", "c000000b", "c000000c", "c0000014"};

Texts TextsOf(const MailboxMap &map) {
    Texts texts;
    for (size_t i = 0; i < kSlotCount; ++i)
        texts[i] = map.Text(kSlots[i]);
    return texts;
}

TEST(MailboxMap, StartsInThe8000Family) {
    const MailboxMap map;
    EXPECT_EQ(TextsOf(map), k8000);
    EXPECT_EQ(map.Address(Slot::Command), 0x8007u);
}

TEST(MailboxMap, SwireLaddrSelectsTheFamily) {
    struct Case {
        int32_t swireLaddr;
        const Texts &texts;
        uint32_t base;
    };
    // Only 1 and 2 select another family. Every other value listed, negative ones included, falls
    // back to 0x8000.
    const Case cases[] = {
        {0, k8000, 0x8000}, {1, k40000, 0x40000}, {2, kC0000000, 0xC0000000},
        {5, k8000, 0x8000}, {-1, k8000, 0x8000},  {INT32_MIN, k8000, 0x8000},
        {3, k8000, 0x8000},
    };
    for (const Case &c : cases) {
        MailboxMap map;
        SelectMailboxFamily(map, 2); // start away from the family under test
        SelectMailboxFamily(map, c.swireLaddr);
        EXPECT_EQ(TextsOf(map), c.texts) << c.swireLaddr;
        // The address must equal base plus offset: Command in family 1 is 0x40000 + 7 = 0x40007.
        for (Slot slot : kSlots)
            EXPECT_EQ(map.Address(slot), c.base + SlotOffset(slot)) << c.swireLaddr;
    }
}

TEST(MailboxMap, AddressesOfTheFamilies) {
    MailboxMap map;
    SelectMailboxFamily(map, 1);
    EXPECT_EQ(map.Address(Slot::Command), 0x40007u);
    EXPECT_EQ(map.Text(Slot::Rssi), "40004");
    SelectMailboxFamily(map, 2);
    EXPECT_EQ(map.Address(Slot::Start), 0xC0000006u);
    EXPECT_EQ(map.Text(Slot::RxCount), "c000000c");
    EXPECT_EQ(map.Address(Slot::Pa), 0xC0000014u);
}

TEST(MailboxMap, SlotOffsets) {
    const uint32_t offsets[kSlotCount] = {0x004, 0x005, 0x006, 0x007, 0x008,
                                          0x009, 0x00a, 0x00b, 0x00c, 0x014};
    for (size_t i = 0; i < kSlotCount; ++i)
        EXPECT_EQ(SlotOffset(kSlots[i]), offsets[i]);
}

TEST(MailboxMap, AddressIsFormedFromTheTextAtEachUse) {
    MailboxMap map;
    Texts texts = k8000;
    // The enumerator's value serves as the index into the texts. Replacing one text must change
    // the address, which shows that it comes from the text and not from a base plus an offset.
    texts[static_cast<size_t>(Slot::Hop)] = "ABC";
    map.SetTexts(texts);
    EXPECT_EQ(map.Address(Slot::Hop), 0xABCu);
}

} // namespace
} // namespace kestran::profiles
