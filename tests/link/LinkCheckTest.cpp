// The link check against the simulated bench, read from the call journal.

#include "link/LinkCheck.h"
#include "platform/Clock.h"
#include "sim/SimulatedBench.h"
#include "support/LosingAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestran::link {
namespace {

using sim::Call;
using sim::Op;

// Runs LinkCheck on a simulated bench and reads from the bench's journal which calls it made, with
// which addresses and values, and in what number. Check opens the adapter, empties the journal and
// runs the check, so what a test reads afterwards belongs to the latest check alone. Bench and
// clock are shared by all checks within a test: a DUT setting stays until it is changed, and time
// keeps running. Later tests cover the status lines and the conversion between a status and an
// outcome.
class LinkCheckTest : public ::testing::Test {
protected:
    LinkStatus Check(int32_t swireLaddr) {
        const Handle handle = bench.OpenAdapter(kAdapterIndex);
        // Emptied after the open, so that only LinkCheck's own calls remain. Tests that check
        // several times rely on this: without it, the four probes of one case would add to those
        // of the next.
        bench.Journal().Clear();
        return LinkCheck(bench, clock, handle, swireLaddr);
    }
    std::vector<uint32_t> AddressesOf(Op op) const {
        std::vector<uint32_t> addresses;
        for (const Call &call : bench.Journal().Of(op))
            addresses.push_back(call.address);
        return addresses;
    }
    size_t Probes() const {
        size_t probes = 0;
        // A probe sends three Swire commands, and only one of them carries 0xF00. Counting that
        // one gives the number of probes; counting all commands would give 12 for four probes.
        for (const Call &call : bench.Journal().Of(Op::SwireCommand))
            probes += call.value == 0xF00 ? 1 : 0;
        return probes;
    }

    // Declared before the bench, which is built on it: members are constructed in the order of
    // their declaration.
    platform::ManualClock clock{500};
    sim::SimulatedBench bench{clock};
};

TEST_F(LinkCheckTest, EachVariantSetsUpTheBusAndProbesItsDut) {
    struct Case {
        int32_t swireLaddr;
        uint8_t modeByte;
        uint32_t probeAddress;
        uint32_t echoRegister;
        uint32_t busMode;
    };
    // Only 1 and 2 have settings of their own; 3 and -1 expect the same bytes, addresses and bus
    // mode as 0.
    for (const Case &c : {Case{0, 0x10, 0xB3, 0xB2, 3}, Case{1, 0x50, 0xB3, 0xB2, 5},
                          Case{2, 0xD0, 0x100C03, 0x100C02, 6}, Case{3, 0x10, 0xB3, 0xB2, 3},
                          Case{-1, 0x10, 0xB3, 0xB2, 3}}) {
        SCOPED_TRACE(c.swireLaddr);
        bench.SetDutLinkVariant(c.swireLaddr);
        // Taken anew for each case, as the clock runs on from one to the next. A check whose first
        // probe is answered takes 10 ticks.
        const uint32_t before = clock.Tick();
        EXPECT_EQ(Check(c.swireLaddr), LinkStatus::Up);
        EXPECT_EQ(clock.Tick() - before, 10u);

        const std::vector<Call> writes = bench.Journal().Of(Op::WriteRegister);
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].address, 0xB2u);
        EXPECT_EQ(writes[0].data, std::vector<uint8_t>{0x10});
        EXPECT_EQ(writes[0].value, 1u);
        EXPECT_EQ(writes[1].address, 0x9FFFu);
        EXPECT_EQ(writes[1].data, std::vector<uint8_t>{c.modeByte});
        EXPECT_EQ(writes[1].value, 1u);
        EXPECT_EQ(writes[2].address, c.echoRegister);
        EXPECT_EQ(writes[2].value, 4u);
        // A single probe address in the list shows that the DUT answered at once; another probe
        // would add three more commands.
        EXPECT_EQ(AddressesOf(Op::SwireCommand), (std::vector<uint32_t>{c.probeAddress, 0, 0}));
        const std::vector<Call> reads = bench.Journal().Of(Op::ReadRegister);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].address, c.echoRegister);
        EXPECT_EQ(reads[0].data, std::vector<uint8_t>{0x10});
        EXPECT_EQ(bench.Journal().Of(Op::SetSwireMode).at(0).value, c.busMode);
        EXPECT_EQ(bench.BusMode(), c.busMode);
    }
}

TEST_F(LinkCheckTest, NoAdapterSendsNothingAndDoesNotWait) {
    bench.SetAdapterAttached(false);
    const uint32_t before = clock.Tick();
    EXPECT_EQ(Check(0), LinkStatus::AdapterNotFound);
    // The missing adapter is noticed before any call is made, so the journal stays empty and no
    // tick passes.
    EXPECT_TRUE(bench.Journal().Calls().empty());
    EXPECT_EQ(clock.Tick(), before);
}

TEST_F(LinkCheckTest, SilentDutIsProbedFourTimesAndKeepsTheBusMode) {
    bench.SetDutSilent(true);
    EXPECT_EQ(Check(0), LinkStatus::NoSwireSlave);
    EXPECT_EQ(Probes(), 4u);
    EXPECT_EQ(bench.Journal().Count(Op::ReadRegister), 4u);
    // The bus mode is set only after a DUT has answered, so it keeps its starting value of 0 here.
    EXPECT_EQ(bench.Journal().Count(Op::SetSwireMode), 0u);
    EXPECT_EQ(bench.BusMode(), 0u);
}

TEST_F(LinkCheckTest, DutAnsweringOnlyTheFourthProbeIsFound) {
    bench.SetDutAnswersFromProbe(4);
    EXPECT_EQ(Check(0), LinkStatus::Up);
    EXPECT_EQ(Probes(), 4u);
    const std::vector<Call> reads = bench.Journal().Of(Op::ReadRegister);
    ASSERT_EQ(reads.size(), 4u);
    // An unanswered probe still reads the echo register, but the read brings no data; the fourth
    // read brings the 0x10 that counts as an answer.
    EXPECT_TRUE(reads[2].data.empty());
    EXPECT_EQ(reads[3].data, std::vector<uint8_t>{0x10});

    // One probe beyond the four that a check sends. The count must start again here: carried over
    // from the check above, this check's first probe would be the fifth and would be answered.
    bench.SetDutAnswersFromProbe(5);
    EXPECT_EQ(Check(0), LinkStatus::NoSwireSlave);
}

TEST_F(LinkCheckTest, DutOfAnotherVariantDoesNotAnswer) {
    struct Case {
        int32_t dut;
        int32_t checked;
    };
    for (const Case &c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{0, 2}, Case{1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.dut << " checked as " << c.checked);
        bench.SetDutLinkVariant(c.dut);
        EXPECT_EQ(Check(c.checked), LinkStatus::NoSwireSlave);
        EXPECT_EQ(Probes(), 4u);
        EXPECT_EQ(bench.Journal().Count(Op::SetSwireMode), 0u);
    }
}

// The DUT answered, but the bus mode its memory is reached in was not set (a bridge lost at
// that call): the link is not up.
TEST_F(LinkCheckTest, ABusModeThatWasNotSetLeavesTheLinkDown) {
    // Opened on the bench itself, not through Check, because LinkCheck has to be given the wrapper
    // that loses the bridge.
    const Handle handle = bench.OpenAdapter(kAdapterIndex);
    constexpr size_t kCallsBeforeTheMode = 7; // two register writes, one probe of five calls
    testsupport::LosingAdapter lost(bench, kCallsBeforeTheMode);
    EXPECT_EQ(LinkCheck(lost, clock, handle, 0), LinkStatus::NoSwireSlave);
    // The one call beyond the seven is the setting of the bus mode. It is neither repeated nor
    // followed by another call.
    EXPECT_EQ(lost.Calls(), kCallsBeforeTheMode + 1);
    EXPECT_EQ(bench.BusMode(), 0u);
}

TEST_F(LinkCheckTest, StatusLines) {
    EXPECT_EQ(StatusLine(LinkStatus::Up), "VK58 EVK: Swire OK");
    EXPECT_EQ(StatusLine(LinkStatus::AdapterNotFound), "VK58 EVK: Not Found");
    EXPECT_EQ(StatusLine(LinkStatus::NoSwireSlave), "VK58 EVK: No Swire Slave Device");
}

TEST_F(LinkCheckTest, OutcomeOfEachResult) {
    EXPECT_EQ(LinkOutcome(LinkStatus::Up), Outcome());
    EXPECT_EQ(LinkOutcome(LinkStatus::AdapterNotFound), Outcome::Failed(Failure::AdapterNotFound));
    EXPECT_EQ(LinkOutcome(LinkStatus::NoSwireSlave), Outcome::Failed(Failure::NoSwireSlave));
}

// What a record keeps of a link check: a call lost on the way proves no status at all.
TEST_F(LinkCheckTest, AnOutcomeProvesTheStatusItCameFromAndNoOther) {
    // Each status is turned into an outcome and back, so a status added to one conversion but not
    // to the other would show here once it is listed.
    for (const LinkStatus status :
         {LinkStatus::Up, LinkStatus::AdapterNotFound, LinkStatus::NoSwireSlave})
        EXPECT_EQ(ProvenLinkStatus(LinkOutcome(status)), status);
    for (const Failure failure : {Failure::CallFailed, Failure::Interrupted, Failure::Timeout})
        EXPECT_EQ(ProvenLinkStatus(Outcome::Failed(failure)), std::nullopt);
}

} // namespace
} // namespace kestran::link
