// The command block table read as the firmware reads it: slots that do not overlap, sleep
// codes inside their range, and the byte encodings at their edges.

#include "protocol/CommandBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace kestran::protocol {
namespace {

TEST(CommandBlock, SlotsFollowEachOtherWithoutOverlap) {
    // Starts at 1 because each slot is compared with the one before it. Gaps are allowed, overlap
    // is not, and the casts need the Slot values to run from 0 without holes.
    for (int i = 1; i < kSlotCount; ++i) {
        const auto previous = static_cast<Slot>(i - 1);
        const auto slot = static_cast<Slot>(i);
        SCOPED_TRACE(i);
        EXPECT_GE(SlotOffset(slot), SlotOffset(previous) + SlotSize(previous));
    }
}

TEST(CommandBlock, SleepCodesAreDistinctAndInsideTheirRange) {
    std::set<uint8_t> codes;
    for (const SleepState state :
         {SleepState::Deep, SleepState::Suspend, SleepState::DeepRetention})
        for (const WakeUp wakeUp : {WakeUp::Io, WakeUp::Timer})
            codes.insert(SleepCode(state, wakeUp));
    // Three states times two wake-ups make six codes; two equal ones would collapse in the set and
    // lower the count. The set is sorted, so its ends are the lowest and highest code.
    ASSERT_EQ(codes.size(), 6u);
    EXPECT_EQ(*codes.begin(), CodeByte(Code::FirstSleep));
    EXPECT_EQ(*codes.rbegin(), CodeByte(Code::LastSleep));
    EXPECT_GT(CodeByte(Code::FirstSleep), CodeByte(Code::Tx0f));
}

// The byte is the frequency less 2400, modulo 256: 2402 gives 2 and 2399 gives -1, which is 0xFF.
// INT32_MIN less 2400 does not fit in 32 signed bits, so the subtraction needs unsigned or wider
// arithmetic.
TEST(CommandBlock, ChannelByteWrapsToEightBits) {
    const struct {
        int32_t megahertz;
        uint8_t byte;
    } cases[] = {{2400, 0x00}, {2402, 0x02}, {2480, 0x50},      {2399, 0xFF},
                 {2656, 0x00}, {-1, 0x9F},   {INT32_MIN, 0xA0}, {INT32_MAX, 0x9F}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.megahertz);
        EXPECT_EQ(ChannelByte(c.megahertz), c.byte);
    }
}

// The lowest byte comes first: 0x0A + 0x01 * 256 = 266. The RSSI byte is signed as well, so 0xC4
// is 196 - 256 = -60.
TEST(CommandBlock, CountIsLittleEndianAndSigned) {
    const struct {
        CountBytes bytes;
        int32_t count;
    } cases[] = {{{0x0A, 0x01, 0x00, 0x00}, 266},
                 {{0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
                 {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
                 {{0xFF, 0xFF, 0xFF, 0xFF}, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(DecodeCount(c.bytes), c.count);
    }
    EXPECT_EQ(DecodeRssi(0xC4), -60);
    EXPECT_EQ(DecodeRssi(0x7F), 127);
    EXPECT_EQ(DecodeRssi(0x80), -128);
}

} // namespace
} // namespace kestran::protocol
