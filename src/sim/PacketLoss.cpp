#include "sim/PacketLoss.h"

namespace kestran::sim {

namespace {
// A well-mixed 64-bit hash (splitmix64's finaliser).
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

bool PacketLost(double rate, uint32_t seed, uint32_t serial, uint64_t packet) {
    if (rate <= 0.0)
        return false;
    const uint64_t draw = Mix((uint64_t{seed} << 32 | serial) ^ Mix(packet));
    return static_cast<double>(draw >> 11) * 0x1.0p-53 < rate;
}

} // namespace kestran::sim
