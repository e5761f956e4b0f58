#pragma once
// What the operator types for a campaign, read the same way by both front ends: channel lists
// and ranges, lists of names, and a PER limit.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::campaign {

// A campaign argument that does not read; what() says what is wrong with which text.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The channels a campaign may set: the 2.4 GHz band the channel slot covers.
inline constexpr int32_t kLowestChannelMhz = 2400;
inline constexpr int32_t kHighestChannelMhz = 2483;

// Comma-separated items, each a channel in MHz ("2402") or a range FROM:TO[:STEP] ("2402:2480:2",
// step 1 when left out) that counts up from FROM by STEP as far as TO. Numbers read as the
// window's channel field reads them (decimal, or hexadecimal after "$" or "0x"). Channels keep
// the order and repeats given. Throws ArgumentError for an empty list or item, a number that
// does not read, a channel outside 2400..2483, a range that runs downward or a step below 1.
std::vector<int32_t> ParseChannels(std::string_view text);

// Comma-separated names, each as given (the selectors' names hold no commas). Throws
// ArgumentError for an empty list or an empty name.
std::vector<std::string> SplitNames(std::string_view text);

// A PER limit: a decimal fraction from 0 to 1 ("0.05"), as "@ PER:" prints PER. Throws
// ArgumentError otherwise.
double ParsePerLimit(std::string_view text);

} // namespace kestran::campaign
