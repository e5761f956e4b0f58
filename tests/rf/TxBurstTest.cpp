/*
 * Checks the burst transmit command on the simulated bench. It writes the packet count to 8005 and
 * the payload's code to 8007, reads each back, switches the PA if asked to and starts with a write
 * to 8006. Each step depends on the one before, so a mismatch ends the sequence there.
 */
#include "rf/TxBurst.h"

#include "RfBench.h"

namespace kestran::rf::test {
namespace {

class TxBurstTest : public RfBench {};

TEST_F(TxBurstTest, EachPayloadWithEachPacketCount) {
    struct Case {
        TxPayload payload;
        const char *name;
        const char *codeWrite;
    } cases[] = {{TxPayload::Prbs9, "PRBS9", "W 8007 04"},
                 {TxPayload::Pattern55, "0x55", "W 8007 05"},
                 {TxPayload::Pattern0f, "0x0f", "W 8007 06"}};
    // Indexed by the packet count itself, which is sent unchanged.
    const char *countWrites[] = {"W 8005 00", "W 8005 01"};
    for (const Case &c : cases) {
        for (int packetCount = 0; packetCount < 2; ++packetCount) {
            SCOPED_TRACE(::testing::Message() << c.name << " count " << packetCount);
            Restart();

            EXPECT_EQ(TxBurst(Context(), c.payload, packetCount, {}), kCarriedOut);

            const std::string name = c.name;
            EXPECT_EQ(Log(), Join({ParameterTitle(),
                                   {kOk},
                                   Block("@ Set the number of packet Command "),
                                   {kOk},
                                   Block("@ Send Tx(" + name + ") Command "),
                                   {kOk},
                                   Block("@ Send Start Tx(" + name + ") Command"),
                                   {kOk}}));
            EXPECT_EQ(Trace(), (Lines{"O", countWrites[packetCount], "R 8005", c.codeWrite,
                                      "R 8007", "W 8006 01"}));
        }
    }
}

// The pins are reached through a second opening of the adapter, and each register is read before
// it is written. The write to 8006 has to stay last, or the burst would start with the PA not yet
// switched.
TEST_F(TxBurstTest, PaIsSwitchedToTxBeforeTheStart) {
    TxBurst(Context(), TxPayload::Prbs9, 1, {true, 0, 1, "PA0", "PA1"});

    EXPECT_EQ(Trace(), (Lines{"O", "W 8005 01", "R 8005", "W 8007 04", "R 8007", "O", "R 703",
                              "W 703 01", "R 713", "W 713 00", "W 8006 01"}));
}

// The count was written and confirmed before the payload code failed, and it is not undone: 8005
// still holds 1 afterwards.
TEST_F(TxBurstTest, CommandMismatchLeavesThePacketCount) {
    bench.SetEchoMismatchAt(0x8007);

    EXPECT_EQ(TxBurst(Context(), TxPayload::Pattern55, 1, {}), Failed(Failure::ReadBackMismatch));

    EXPECT_EQ(Log(), Join({ParameterTitle(),
                           {kOk},
                           Block("@ Set the number of packet Command "),
                           {kOk},
                           Block("@ Send Tx(0x55) Command "),
                           {kNoSlave}}));
    EXPECT_EQ(Trace(), (Lines{"O", "W 8005 01", "R 8005", "W 8007 05", "R 8007"}));
    EXPECT_EQ(Dut(0x8005), 1);
}

} // namespace
} // namespace kestran::rf::test
