#pragma once
// The profile's names of the TX powers and RF modes, by the index the commands send: how the
// bench tells the operator a board's setting.

#include <string>
#include <vector>

namespace kestran::sim {

struct SettingNames {
    std::vector<std::string> powers;
    std::vector<std::string> modes;
};

} // namespace kestran::sim
