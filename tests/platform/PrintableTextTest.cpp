/*
 * Checks that control bytes turn into visible escapes while other bytes pass unchanged.
 */
#include "platform/PrintableText.h"

#include <gtest/gtest.h>

namespace kestran::platform {
namespace {

TEST(PrintableText, ControlBytesBecomeEscapesAndTheRestStays) {
    struct Case {
        std::string text;
        std::string printable;
    };
    // The backslash itself is not escaped, so the result cannot be turned back: a NUL byte and the
    // typed characters \x00 give the same output.
    const Case cases[] = {
        {"", ""},
        {"plain text 0-9 [x]", "plain text 0-9 [x]"},
        {std::string("a\0b", 3), "a\\x00b"},
        {std::string(2, '\0'), "\\x00\\x00"},
        {"\t\n\r", "\\t\\n\\r"},
        {"\x01\x1B[31m\x1F", "\\x01\\x1B[31m\\x1F"},
        {"\x7F", "\\x7F"},
        {"back\\slash", "back\\slash"},
        {"\xC3\xA9 \xFF", "\xC3\xA9 \xFF"}, // bytes above 0x7F are text of the code page
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintableText(c.text), c.printable) << testing::PrintToString(c.text);
}

} // namespace
} // namespace kestran::platform
