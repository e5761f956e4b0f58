/*
 * Checks that the manual clock's 32-bit tick moves through Sleep and Advance alone; 0xFFFFFFF0
 * plus 0x10 wraps to 0.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

TEST(ManualClock, MovesOnlyWhenToldAndWraps) {
    ManualClock clock(0xFFFFFFF0u);
    EXPECT_EQ(clock.Tick(), 0xFFFFFFF0u);
    clock.Sleep(0x10);
    EXPECT_EQ(clock.Tick(), 0u);
    clock.Advance(3000);
    EXPECT_EQ(clock.Tick(), 3000u);
    EXPECT_EQ(clock.Tick(), 3000u);
}

} // namespace
} // namespace kestran::platform
