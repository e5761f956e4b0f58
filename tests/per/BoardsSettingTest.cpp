// What the PER boards were given, as the run keeps it: only settings that reached the boards,
// a profile's reset before the power clearing the rest, and a campaign's setting power first.

#include "per/PerRun.h"

#include "PerFixture.h"
#include "platform/IntegerText.h"

namespace kestran::per {
namespace {

const ListItem k5dbm{1, "5dbm"};
const ListItem kBle1M{1, "BLE_1M"};

class BoardsSettingTest : public PerFixture {
protected:
    void Open() { ASSERT_TRUE(run.Start(Context()).outcome.Ok()); }

    PerRun run;
};

TEST_F(BoardsSettingTest, EachCommandThatReachesTheBoardsIsKept) {
    const struct {
        std::string name;
        bool resetBeforePower;
        PerSetting expected;
    } cases[] = {
        {"power keeps what came before",
         false,
         {.channelMhz = 2480, .power = k5dbm, .mode = kBle1M}},
        {"the reset before the power clears the rest", true, {.power = k5dbm, .mode = kBle1M}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        profile.bug_reset = c.resetBeforePower;
        run = PerRun();
        Open();
        EXPECT_EQ(run.BoardsSetting(), PerSetting{});
        ASSERT_TRUE(run.SetChannel(Context(), "0x9B0").Ok());
        EXPECT_EQ(run.BoardsSetting(), PerSetting{.channelMhz = 2480});
        ASSERT_TRUE(run.SetPower(Context(), k5dbm).Ok());
        ASSERT_TRUE(run.SetRfMode(Context(), kBle1M).Ok());
        EXPECT_EQ(run.BoardsSetting(), c.expected);
        // A new start opens the same boards, which keep their setting.
        Open();
        EXPECT_EQ(run.BoardsSetting(), c.expected);
    }
}

TEST_F(BoardsSettingTest, WhatNeverReachedTheBoardsIsNotKept) {
    EXPECT_EQ(run.SetChannel(Context(), "2480"), Failed(Failure::NoTxBoard));
    EXPECT_EQ(run.SetPower(Context(), k5dbm), Failed(Failure::NoTxBoard));
    EXPECT_EQ(run.BoardsSetting(), PerSetting{});
    Open();
    ASSERT_TRUE(run.SetChannel(Context(), "2440").Ok());
    EXPECT_THROW(run.SetChannel(Context(), "24o2"), platform::ConversionError);
    EXPECT_EQ(run.BoardsSetting(), PerSetting{.channelMhz = 2440});
}

TEST_F(BoardsSettingTest, ASettingIsAppliedPowerFirstAndLoggedAsThePageLogsIt) {
    profile.bug_reset = true;
    Open();
    ASSERT_TRUE(run.SetRfMode(Context(), kBle1M).Ok());
    log.Clear();
    const PerSetting setting{.channelMhz = 2426, .power = k5dbm};
    EXPECT_EQ(run.Apply(Context(), setting), kCarriedOut);
    EXPECT_EQ(log.Lines(), Join({Block("@ Set Tx Power:5dbm"), Block("@ Set Channel:2426")}));
    // The reset before the power cleared the mode given before.
    EXPECT_EQ(run.BoardsSetting(), setting);
}

} // namespace
} // namespace kestran::per
