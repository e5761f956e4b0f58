#pragma once
// Text services on 8-bit text: splitting, number conversion, and the PA pin notation.
// Pure functions; bad text gives 0, 255 or no names, never an error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::profiles {

using TextList = std::vector<std::string>;

// Drops leading and trailing LF, TAB, CR and space.
std::string TrimText(std::string_view text);

// Pieces of `text` between occurrences of `separator` (matched as a whole), each trimmed;
// empty pieces are dropped, but a piece of blanks only gives an empty text.
TextList SplitText(std::string_view text, std::string_view separator);

class Value {
public:
    explicit Value(std::string text) : text_(std::move(text)) {}
    // Base 16 reads hex with an optional "0x"; any other base reads decimal. A leading
    // '-' negates. Any character that is not a digit of the base gives 0.
    int64_t ToInteger(uint8_t base) const;
    TextList Split(std::string_view separator) const { return SplitText(text_, separator); }

private:
    std::string text_;
};

// Expands "PB4", "PC:0-2", "PD:n", "PE:1&3&5-6" into single pin names, duplicates removed.
TextList ExpandPinList(const TextList &pieces);

// "PA0" -> 0 ... "PZ7" -> 207; 255 for anything that is not a pin name.
uint8_t ParsePinName(std::string_view text);

} // namespace kestran::profiles
