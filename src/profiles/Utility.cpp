/*
 * Turns number and pin texts from a profile into integers, single pin names and pin codes.
 * ExpandPinList passes each piece with a colon to ExpandPortGroup, which cuts it with SplitText
 * and appends one name per pin, then drops the repeats. The functions share no state, so they can
 * be called in any order.
 */
#include "profiles/Utility.h"

#include <unordered_set>

namespace kestran::profiles {

namespace {

bool IsBlank(char c) {
    return c == '\n' || c == '\t' || c == '\r' || c == ' ';
}

// Eight pins to a port, which matches the factor 8 in ParsePinName.
bool IsPinDigit(char c) {
    return c >= '0' && c <= '7';
}

// "a-b" with one character on each side; a bound that is not a digit counts 0.
void AppendRange(const std::string &prefix, const std::string &range, TextList &out) {
    const int64_t start = Value(range.substr(0, 1)).ToInteger(10);
    const int64_t end = Value(range.substr(2, 1)).ToInteger(10);
    // Both bounds are included, and a descending range such as "5-2" adds no names.
    for (int64_t k = start; k <= end; ++k)
        out.push_back(prefix + std::to_string(k));
}

bool IsRange(const std::string &text) {
    return text.size() == 3 && text.find('-') != std::string::npos;
}

void ExpandPortGroup(const std::string &piece, TextList &out) {
    const std::string prefix = piece.substr(0, 2);
    const TextList parts = SplitText(piece, ":");
    // SplitText drops empty pieces, so "PC:" gives a single part and parts[1] would not exist.
    if (parts.size() < 2)
        return; // no right-hand part: no names
    const std::string &right = parts[1];
    if (right == "n") {
        for (char digit = '0'; digit <= '7'; ++digit)
            out.push_back(prefix + digit);
    } else if (right.size() == 1 && IsPinDigit(right[0])) {
        out.push_back(prefix + right);
    } else if (IsRange(right)) {
        AppendRange(prefix, right, out);
    } else if (right.find('&') != std::string::npos) {
        // "PE:1&3&5-6" gives PE1, PE3, PE5 and PE6; an item of another form is skipped and the
        // rest still count.
        for (const std::string &item : SplitText(right, "&")) {
            if (IsRange(item))
                AppendRange(prefix, item, out);
            else if (item.size() == 1 && IsPinDigit(item[0]))
                out.push_back(prefix + item);
        }
    }
}

} // namespace

std::string TrimText(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

TextList SplitText(std::string_view text, std::string_view separator) {
    TextList pieces;
    if (text.empty() || separator.empty())
        return pieces;
    std::string work(text);
    // The added separator closes the last piece, so the loop needs no case for the tail: "a&b" is
    // searched as "a&b&".
    work += separator;
    size_t from = 0;
    for (;;) {
        const size_t at = work.find(separator, from);
        if (at == std::string::npos)
            break;
        if (at > from)
            pieces.push_back(TrimText(std::string_view(work).substr(from, at - from)));
        from = at + separator.size();
    }
    return pieces;
}

int64_t Value::ToInteger(uint8_t base) const {
    size_t i = 0;
    bool negative = false;
    if (!text_.empty() && text_[0] == '-') {
        if (text_.size() == 1)
            return 0;
        negative = true;
        i = 1;
    }
    const bool hex = base == 16;
    // Tested after the sign, so "-0x1F" is read as -31. In base 10 the prefix is not skipped, and
    // its x makes the result 0.
    if (hex && i + 1 < text_.size() && text_[i] == '0' &&
        (text_[i + 1] == 'x' || text_[i + 1] == 'X'))
        i += 2;
    uint64_t value = 0; // unsigned, so that overflow wraps as the notation allows
    for (; i < text_.size(); ++i) {
        const char c = text_[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * (hex ? 16u : 10u) + static_cast<uint64_t>(digit);
    }
    // Negating while still unsigned keeps the lowest int64_t reachable without signed overflow.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

TextList ExpandPinList(const TextList &pieces) {
    TextList expanded;
    for (const std::string &piece : pieces) {
        if (piece.find(':') == std::string::npos)
            expanded.push_back(piece);
        else
            ExpandPortGroup(piece, expanded);
    }
    // A profile may list any number of names: a hash set keeps duplicate removal linear.
    TextList kept;
    // The views point into the strings of `expanded`, which must not change while `seen` is in
    // use. The first of equal names is kept, so the list's order survives.
    std::unordered_set<std::string_view> seen;
    seen.reserve(expanded.size());
    for (const std::string &name : expanded)
        if (seen.insert(name).second)
            kept.push_back(name);
    return kept;
}

uint8_t ParsePinName(std::string_view text) {
    if (text.size() != 3 || text[0] != 'P' || text[1] < 'A' || text[1] > 'Z' ||
        !IsPinDigit(text[2]))
        return 255;
    // "PB4" gives 1 * 8 + 4 = 12.
    return static_cast<uint8_t>((text[1] - 'A') * 8 + (text[2] - '0'));
}

} // namespace kestran::profiles
