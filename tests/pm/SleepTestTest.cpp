/*
 * Runs the sleep command against a simulated DUT and checks both what the log shows and which
 * bytes reach the DUT. A run logs the parameter title, checks the link, then writes the parameter,
 * the command code and the start flag, with a status line after every step. The failure tests stop
 * that sequence at different points and check that nothing later happened, above all that the
 * start flag was not written.
 */
#include "pm/SleepTest.h"

#include "link/LinkCheck.h"
#include "log/LogBlocks.h"
#include "platform/IntegerText.h"
#include "support/ExpectViolations.h"
#include "support/SimCommandBench.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestran::pm {
namespace {

using testsupport::Block;
using testsupport::Join;
using testsupport::Lines;

// These slots belong to the 0x8000 family, which the bench uses unless a test selects another one.
constexpr uint32_t kStartAddress = 0x8006;
constexpr uint32_t kCommandAddress = 0x8007;
constexpr uint32_t kParameterAddress = 0x8008;

// A DUT sent to sleep stops answering, so every run gets a bench of its own.
struct PmBench : testsupport::SimCommandBench {
    link::Outcome Send(const SleepInputs &inputs) { return SendSleepCommand(Context(), inputs); }
    // The (address, byte) pairs written to the DUT, in order.
    std::vector<std::pair<uint32_t, uint8_t>> DutWrites() const {
        // Reduced to pairs so that a test can compare the whole sequence, order included, with a
        // braced list.
        std::vector<std::pair<uint32_t, uint8_t>> pairs;
        for (const testsupport::Write &write : Writes())
            pairs.emplace_back(write.address, write.value);
        return pairs;
    }
};

// The fixture is itself a bench, so single-run tests use Send, log and bench directly. Tests that
// loop over cases create a new PmBench per case instead.
class SleepTestTest : public ::testing::Test, protected PmBench {};

TEST_F(SleepTestTest, DefaultIoRunWithDeepLogsEveryStep) {
    EXPECT_EQ(Send({SleepButton::Deep, "deep", WakeUp::Io, 0, "3"}), testsupport::kCarriedOut);

    // Four blocks, each followed by the link status. The first status belongs to the check made
    // before any write, the other three to the three writes.
    const Lines expected = Join({
        Block(std::string(log::kParameterTitle)),
        {"VK58 EVK: Swire OK"},
        Block("@ Set Wake Up Io:00"),
        {"VK58 EVK: Swire OK"},
        Block("@ Send deep Command "),
        {"VK58 EVK: Swire OK"},
        Block("@Start Test Command"),
        {"VK58 EVK: Swire OK"},
    });
    EXPECT_EQ(log.Lines(), expected);
    // The start flag goes last, when the parameter and the command it refers to are already in
    // place.
    const std::vector<std::pair<uint32_t, uint8_t>> writes = {
        {kParameterAddress, 0x00}, {kCommandAddress, 7}, {kStartAddress, 1}};
    EXPECT_EQ(DutWrites(), writes);
}

TEST_F(SleepTestTest, ParameterCodeAndStepTextsFollowButtonAndWakeUp) {
    struct Case {
        SleepInputs inputs;
        uint8_t parameter;
        uint8_t code;
        std::string parameterStep;
        std::string commandStep;
    };
    // With WakeUp::Timer the parameter is the typed time and the list index is ignored; with
    // WakeUp::Io it is the index and the time is ignored. 300 is 0x12C, so 0x2C is written. An
    // index is logged with at least two hexadecimal digits: 12 gives 0C, and -1 gives FFFFFFFF
    // with 0xFF as the byte.
    const Case cases[] = {
        {{SleepButton::Suspend, "suspend", WakeUp::Timer, 0, "3"},
         0x03,
         10,
         "@ Set Wakeup Time:3(s)",
         "@ Send suspend Command "},
        // Only the low byte travels; the text stays as typed.
        {{SleepButton::Deep, "deep", WakeUp::Timer, 0, "300"},
         0x2C,
         8,
         "@ Set Wakeup Time:300(s)",
         "@ Send deep Command "},
        {{SleepButton::DeepRetention, "deep with retension ", WakeUp::Timer, 0, " -1"},
         0xFF,
         12,
         "@ Set Wakeup Time: -1(s)",
         "@ Send deep with retension  Command "},
        {{SleepButton::Suspend, "suspend", WakeUp::Timer, 0, "$10"},
         0x10,
         10,
         "@ Set Wakeup Time:$10(s)",
         "@ Send suspend Command "},
        // An empty wake-up list leaves no selection.
        {{SleepButton::DeepRetention, "deep with retension ", WakeUp::Io, -1, "3"},
         0xFF,
         11,
         "@ Set Wake Up Io:FFFFFFFF",
         "@ Send deep with retension  Command "},
        // A profile that renames the button renames the step.
        {{SleepButton::Suspend, "Sleep B", WakeUp::Io, 12, "3"},
         0x0C,
         9,
         "@ Set Wake Up Io:0C",
         "@ Send Sleep B Command "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.parameterStep + " / " + c.commandStep);
        // Only the case with index -1 should raise a ValueOutOfRange violation. The object lives
        // until the end of the iteration and so spans the run.
        const auto noSuchPin = testsupport::ExpectViolations::If(
            c.inputs.wakeUpIoIndex < 0, sim::ViolationKind::ValueOutOfRange);
        PmBench run;
        EXPECT_EQ(run.Send(c.inputs), testsupport::kCarriedOut);

        const Lines &lines = run.log.Lines();
        // Four groups of four lines: a block of three with its text in the middle, then the
        // status. The second group starts at index 4, which puts its text at 5 and the next two at
        // 9 and 13. The assertion stops the test before a short log is indexed.
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines[5], c.parameterStep);
        EXPECT_EQ(lines[9], c.commandStep);
        EXPECT_EQ(lines[13], "@Start Test Command");
        const std::vector<std::pair<uint32_t, uint8_t>> writes = {
            {kParameterAddress, c.parameter}, {kCommandAddress, c.code}, {kStartAddress, 1}};
        EXPECT_EQ(run.DutWrites(), writes);
    }
}

TEST_F(SleepTestTest, CodesRunFromSevenToTwelve) {
    // The code starts at 7, rises by two per button in the order Deep, Suspend, DeepRetention, and
    // by one more for the timer: DeepRetention with Timer is 7 + 4 + 1 = 12.
    EXPECT_EQ(SleepCode(SleepButton::Deep, WakeUp::Io), 7);
    EXPECT_EQ(SleepCode(SleepButton::Deep, WakeUp::Timer), 8);
    EXPECT_EQ(SleepCode(SleepButton::Suspend, WakeUp::Io), 9);
    EXPECT_EQ(SleepCode(SleepButton::DeepRetention, WakeUp::Timer), 12);
}

TEST_F(SleepTestTest, CommandThatReadsBackWrongEndsBeforeTheStartFlag) {
    struct Case {
        uint32_t mismatchAt;
        std::string step;
    };
    const Case cases[] = {{kParameterAddress, "@ Set Wake Up Io:00"},
                          {kCommandAddress, "@ Send deep Command "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        PmBench run;
        // Makes the echo of this one address differ from what was written, so the run fails at the
        // step that writes it.
        run.bench.SetEchoMismatchAt(c.mismatchAt);

        EXPECT_EQ(run.Send({SleepButton::Deep, "deep", WakeUp::Io, 0, "3"}),
                  testsupport::Failed(link::Failure::ReadBackMismatch));

        const Lines &lines = run.log.Lines();
        // Guards the subtraction below, which would step before the beginning of a shorter log.
        ASSERT_GE(lines.size(), 4u);
        // The number of lines before the failure depends on the step that failed, so only the last
        // block and its status are compared.
        const Lines tail(lines.end() - 4, lines.end());
        EXPECT_EQ(tail, Join({Block(c.step), {"VK58 EVK: No Swire Slave Device"}}));
        // A byte that read back wrong may still count as written, so the test checks only that the
        // start flag is absent.
        for (const auto &[address, byte] : run.DutWrites())
            EXPECT_NE(address, kStartAddress);
    }
}

TEST_F(SleepTestTest, WakeUpTimeThatIsNoNumberStopsBeforeAnyWrite) {
    try {
        Send({SleepButton::Deep, "deep", WakeUp::Timer, 0, "abc"});
        FAIL() << "no conversion error";
    } catch (const platform::ConversionError &error) {
        EXPECT_STREQ(error.what(), "'abc' is not a valid integer value");
    }
    // The title and the first link status are already logged when the time is converted, so the
    // error surfaces after them and before the parameter step.
    EXPECT_EQ(log.Lines(),
              Join({Block(std::string(log::kParameterTitle)), {"VK58 EVK: Swire OK"}}));
    EXPECT_TRUE(DutWrites().empty());
}

TEST_F(SleepTestTest, LinkFailureEndsAfterItsStatusLine) {
    struct Case {
        bool adapterAttached;
        bool dutSilent;
        std::string statusLine;
        link::Failure why;
    };
    const Case cases[] = {
        {false, false, "VK58 EVK: Not Found", link::Failure::AdapterNotFound},
        {true, true, "VK58 EVK: No Swire Slave Device", link::Failure::NoSwireSlave},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statusLine);
        PmBench run;
        run.bench.SetAdapterAttached(c.adapterAttached);
        run.bench.SetDutSilent(c.dutSilent);
        // The time "abc" is deliberate: converting it would throw, so getting a link failure back
        // proves that the link is checked first.
        EXPECT_EQ(run.Send({SleepButton::Suspend, "suspend", WakeUp::Timer, 0, "abc"}),
                  testsupport::Failed(c.why));
        EXPECT_EQ(run.log.Lines(),
                  Join({Block(std::string(log::kParameterTitle)), {c.statusLine}}));
        EXPECT_TRUE(run.DutWrites().empty());
    }
}

TEST_F(SleepTestTest, SlotsFollowTheChipFamily) {
    // The profile, the simulated DUT and the mailbox map must all be moved to family 1.
    profile.swire_laddr = 1;
    bench.SetDutLinkVariant(1);
    profiles::SelectMailboxFamily(mailbox, 1);
    Send({SleepButton::Deep, "deep", WakeUp::Io, 2, "3"});

    // The same offsets on the new base: 0x40000 plus 8, 7 and 6. The parameter is the wake-up
    // index 2.
    const std::vector<std::pair<uint32_t, uint8_t>> writes = {
        {0x40008, 0x02}, {0x40007, 7}, {0x40006, 1}};
    EXPECT_EQ(DutWrites(), writes);
    EXPECT_EQ(log.Lines().back(), "VK58 EVK: Swire OK");
}

} // namespace
} // namespace kestran::pm
