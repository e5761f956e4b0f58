#pragma once
// A board's RAM and register bytes: sparse, every byte never written reads 0.

#include <cstdint>
#include <unordered_map>

namespace kestran::sim {

class Ram {
public:
    uint8_t Get(uint32_t address) const {
        const auto it = bytes_.find(address);
        return it == bytes_.end() ? 0 : it->second;
    }
    void Set(uint32_t address, uint8_t value) { bytes_[address] = value; }

private:
    std::unordered_map<uint32_t, uint8_t> bytes_;
};

} // namespace kestran::sim
