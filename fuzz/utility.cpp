// SplitText, Value::ToInteger, ExpandPinList and ParsePinName on arbitrary text.
// The first byte picks the separator's length (1 to 3 bytes, taken next); the rest is text.

#include "profiles/Utility.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace kestran::profiles;

namespace {

bool IsBlank(char c) {
    return c == '\n' || c == '\t' || c == '\r' || c == ' ';
}

// The separator must not be empty: find would report an empty one at position 0 of each piece.
void CheckSplit(std::string_view text, std::string_view separator) {
    for (const std::string &piece : SplitText(text, separator)) {
        FUZZ_CHECK(piece.find(separator) == std::string::npos);
        if (!piece.empty())
            FUZZ_CHECK(!IsBlank(piece.front()) && !IsBlank(piece.back()));
    }
}

// A leading '-' negates (wrapping), and only digits of the base give a value.
void CheckToInteger(const std::string &text) {
    for (uint8_t base : {uint8_t{10}, uint8_t{16}}) {
        const int64_t value = Value(text).ToInteger(base);
        // A text that already begins with '-' is left out, since the prefix would give it two.
        if (!text.empty() && text[0] != '-') {
            // Negated as unsigned, where wrapping is defined; INT64_MIN has no positive int64_t
            // counterpart.
            const uint64_t negated = 0 - static_cast<uint64_t>(value);
            FUZZ_CHECK(Value("-" + text).ToInteger(base) == static_cast<int64_t>(negated));
        }
        // Zero proves nothing here: it can come from a zero in the text as well as from text that
        // gives no value.
        if (value != 0)
            FUZZ_CHECK(text.find_first_of(" +\t") == std::string::npos);
    }
}

void CheckPins(const std::string &text) {
    const TextList names = ExpandPinList(Value(text).Split(","));
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            FUZZ_CHECK(names[i] != names[j]);
    // The first three characters are tried too, so that a longer text can still hit a pin name.
    for (std::string_view name : {std::string_view(text), std::string_view(text).substr(0, 3)}) {
        const uint8_t code = ParsePinName(name);
        // 26 port letters of 8 pins make 208 codes, PA0 = 0 to PZ7 = 207.
        FUZZ_CHECK(code == 255 || code < 208);
        if (code != 255) {
            // Code 10 gives 10 / 8 = 1 and 10 % 8 = 2, so PB2. There is no closing NUL, hence the
            // explicit length below.
            const char back[] = {'P', static_cast<char>('A' + code / 8),
                                 static_cast<char>('0' + code % 8)};
            FUZZ_CHECK(name == std::string_view(back, 3));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const size_t separatorLength = 1 + data[0] % 3;
    // The text may be empty: a first byte of 4 asks for 2 separator bytes, and 3 bytes of input
    // pass.
    if (size < 1 + separatorLength)
        return 0;
    const std::string separator(reinterpret_cast<const char *>(data + 1), separatorLength);
    const std::string text(reinterpret_cast<const char *>(data + 1 + separatorLength),
                           size - 1 - separatorLength);
    CheckSplit(text, separator);
    CheckToInteger(text);
    CheckPins(text);
    return 0;
}
