/*
 * Turns typed text into channels, names or a limit, or throws ArgumentError quoting the text at
 * fault. Lists are cut at commas first, and a channel item is then cut at colons to tell a single
 * channel from a range. Nothing is returned in part: one bad item fails the whole list.
 */
#include "campaign/Arguments.h"

#include "platform/IntegerText.h"

#include <charconv>
#include <cmath>

namespace kestran::campaign {

namespace {

// Gives one item more than there are separators, empty ones included: "a,,b" yields "a", "" and
// "b", which lets callers report the gap. The items are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> items;
    for (size_t from = 0;;) {
        const size_t at = text.find(separator, from);
        items.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return items;
        from = at + 1;
    }
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// `item` is the whole list item that `text` came from, carried along only for the message.
int32_t Number(std::string_view text, std::string_view item) {
    const std::optional<int32_t> value = platform::TryStrToInt(text);
    if (!value)
        throw ArgumentError("channel " + Quoted(item) + ": " + Quoted(text) + " is not a number");
    return *value;
}

int32_t Channel(std::string_view text, std::string_view item) {
    const int32_t mhz = Number(text, item);
    if (mhz < kLowestChannelMhz || mhz > kHighestChannelMhz)
        throw ArgumentError("channel " + Quoted(item) + ": " + std::to_string(mhz) +
                            " MHz is outside " + std::to_string(kLowestChannelMhz) + ".." +
                            std::to_string(kHighestChannelMhz));
    return mhz;
}

// Expects at least two parts, as parts[1] is read unchecked; ParseChannels handles an item without
// a colon itself.
void AddRange(std::vector<int32_t> &channels, std::string_view item,
              const std::vector<std::string_view> &parts) {
    if (parts.size() > 3)
        throw ArgumentError("channel range " + Quoted(item) + " is not FROM:TO[:STEP]");
    const int32_t from = Channel(parts[0], item);
    const int32_t to = Channel(parts[1], item);
    const int32_t step = parts.size() == 3 ? Number(parts[2], item) : 1;
    // A step of 0 would keep the loop below from ever ending.
    if (step < 1)
        throw ArgumentError("channel range " + Quoted(item) + ": the step must be 1 or more");
    if (to < from)
        throw ArgumentError("channel range " + Quoted(item) + " runs downward");
    // Counts in 64 bits because the step has no upper limit: 2402 plus a step of 2147483647 would
    // overflow int32_t. TO is included only when a step lands on it, so 2402:2407:2 gives 2402,
    // 2404 and 2406.
    for (int64_t mhz = from; mhz <= to; mhz += step)
        channels.push_back(static_cast<int32_t>(mhz));
}

} // namespace

std::vector<int32_t> ParseChannels(std::string_view text) {
    if (text.empty())
        throw ArgumentError("no channel given");
    std::vector<int32_t> channels;
    for (const std::string_view item : Split(text, ',')) {
        if (item.empty())
            throw ArgumentError("channel list " + Quoted(text) + " has an empty item");
        const std::vector<std::string_view> parts = Split(item, ':');
        if (parts.size() == 1)
            channels.push_back(Channel(item, item));
        else
            AddRange(channels, item, parts);
    }
    return channels;
}

std::vector<std::string> SplitNames(std::string_view text) {
    if (text.empty())
        throw ArgumentError("no name given");
    std::vector<std::string> names;
    for (const std::string_view name : Split(text, ',')) {
        if (name.empty())
            throw ArgumentError("name list " + Quoted(text) + " has an empty name");
        names.emplace_back(name);
    }
    return names;
}

double ParsePerLimit(std::string_view text) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so the end must be the text's end:
    // "0,05" would otherwise read as 0, and "5e-2" as 5. It also accepts "nan", which neither
    // range comparison would catch, hence isfinite.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || value < 0.0 || value > 1.0)
        throw ArgumentError("PER limit " + Quoted(text) + " is not a fraction from 0 to 1");
    return value;
}

} // namespace kestran::campaign
