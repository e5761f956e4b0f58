/*
 * Runs CarrierData against the simulated bench and compares the outcome, the exact log and the
 * exact order of memory accesses. A complete run writes 02 to 8007 and reads it back, switches the
 * PA if it is ticked, writes the hop flag to 800b and reads it back, and last writes 01 to 8006 as
 * the start. A hop flag that reads back wrong ends the command before that start.
 */
#include "rf/CarrierData.h"

#include "RfBench.h"

namespace kestran::rf::test {
namespace {

class CarrierDataTest : public RfBench {};

TEST_F(CarrierDataTest, HopFlagIsWrittenAndVerifiedEitherWay) {
    struct Case {
        bool hop;
        const char *hopWrite;
    } cases[] = {{true, "W 800b 01"}, {false, "W 800b 00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hop);
        // The log and trace are compared whole, so the second case must not inherit the first
        // one's entries.
        Restart();

        EXPECT_EQ(CarrierData(Context(), c.hop, {}), kCarriedOut);

        EXPECT_EQ(Log(), Join({ParameterTitle(),
                               {kOk},
                               Block("@ Send CarrierData Command "),
                               {kOk},
                               Block("@ Send Hopping Channel Setting "),
                               {kOk},
                               Block("@ Send Start CarrierData Command"),
                               {kOk}}));
        EXPECT_EQ(Trace(), (Lines{"O", "W 8007 02", "R 8007", c.hopWrite, "R 800b", "W 8006 01"}));
    }
}

TEST_F(CarrierDataTest, PaIsSwitchedToTxBeforeTheHopSetting) {
    // TX index 2 and RX index 0 select output registers 723 and 703. From 00, driving TX high sets
    // bit 2 and gives 04, while RX low leaves 00.
    CarrierData(Context(), false, {true, 2, 0, "PA2", "PA0"});

    EXPECT_EQ(Log(), Join({ParameterTitle(),
                           {kOk},
                           Block("@ Send CarrierData Command "),
                           {kOk},
                           {kOk},
                           Block(TitleLine("Set Tx  Output High", 17)),
                           Block(TitleLine("Set reg_723  value:  04", 0)),
                           Block(TitleLine("Set Rx  Output Low", 17)),
                           Block(TitleLine("Set reg_703  value:  00", 0)),
                           Block("@ Send Hopping Channel Setting "),
                           {kOk},
                           Block("@ Send Start CarrierData Command"),
                           {kOk}}));
    // The second "O" is the PA switch opening the link for itself, which also accounts for the
    // extra kOk in the log.
    EXPECT_EQ(Trace(), (Lines{"O", "W 8007 02", "R 8007", "O", "R 723", "W 723 04", "R 703",
                              "W 703 00", "W 800b 00", "R 800b", "W 8006 01"}));
}

TEST_F(CarrierDataTest, HopMismatchLeavesTheCodeAndDoesNotStart) {
    bench.SetEchoMismatchAt(0x800b);

    EXPECT_EQ(CarrierData(Context(), true, {}), Failed(Failure::ReadBackMismatch));

    EXPECT_EQ(Log(), Join({ParameterTitle(),
                           {kOk},
                           Block("@ Send CarrierData Command "),
                           {kOk},
                           Block("@ Send Hopping Channel Setting "),
                           {kNoSlave}}));
    EXPECT_EQ(Trace(), (Lines{"O", "W 8007 02", "R 8007", "W 800b 01", "R 800b"}));
    // The failure undoes nothing: the carrier data code written earlier stays in 8007.
    EXPECT_EQ(Dut(0x8007), 2);
}

} // namespace
} // namespace kestran::rf::test
