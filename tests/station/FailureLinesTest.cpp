// The lines a front end sets apart as failures, and the lines around them that it must not.

#include "station/FailureLines.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kestran::station {
namespace {

// The opening words alone do not decide: "VK58 EVK:" begins both "Not Found" and "Swire OK", and
// "@ Burning" begins an error as well as an OK. Blanks at the end count too, as "Timeout" is a
// failure and "Timeout " is not. Lines that carry values, such as "@ Bad register address:0x1234",
// have to be recognised whatever number follows.
TEST(FailureLines, AreTheFailuresOfEveryPageAndNothingElse) {
    const struct Case {
        std::string_view line;
        bool failure;
    } cases[] = {
        {"VK58 EVK: Not Found", true},
        {"VK58 EVK: No Swire Slave Device", true},
        {"Timeout", true},
        {"@ No pin selected", true},
        {"@ No USB Device ", true},
        {"@ No Tx USB Device  ", true},
        {"@ No Rx USB Device  ", true},
        {"@ Please check the connect between EVK and DUT (RX)", true},
        {"@ Erase Error ", true},
        {"@ ERROR:read flash failed", true},
        {"@ ERROR:write flash value is :0x12 :0x34", true},
        {"@ Bad register address:0x1234", true},
        {"@ Burning RX ID ERROR ", true},
        {"VK58 EVK: Swire OK", false},
        {"@ USB OK ", false},
        {"@ Tx USB Device OK  ", false},
        {"@ Burning TX ID OK ", false},
        {"@ Burning TX ID ", false},
        {"@ OK,the value is :0x1f", false},
        {"                             SWB SP                  ", false},
        {"************************************************", false},
        {"@ PER:0.12", false},
        {"", false},
        {"Timeout ", false}, // not the line a command writes
    };
    // The quotes in the message make trailing blanks and the empty line visible when a case fails.
    for (const Case &c : cases)
        EXPECT_EQ(IsFailureLine(c.line), c.failure) << '"' << c.line << '"';
}

} // namespace
} // namespace kestran::station
