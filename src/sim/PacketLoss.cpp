/*
 * Decides each loss purely from the rate, seed, serial and packet number, so a range counted in
 * pieces gives the same total as one counted whole.
 */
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

uint64_t CountLost(double rate, uint32_t seed, uint32_t serial, uint64_t first, uint64_t end) {
    uint64_t lost = 0;
    for (uint64_t packet = first; packet < end; ++packet)
        lost += PacketLost(rate, seed, serial, packet) ? 1 : 0;
    return lost;
}
} // namespace

bool PacketLost(double rate, uint32_t seed, uint32_t serial, uint64_t packet) {
    if (rate <= 0.0)
        return false;
    // The remainder makes the pattern repeat, which PacketsLost relies on when it multiplies.
    const uint64_t draw = Mix((uint64_t{seed} << 32 | serial) ^ Mix(packet % kLossPeriod));
    // The top 53 bits fit a double exactly and give a draw from 0 up to but not including 1, so a
    // rate of 1 loses every packet.
    return static_cast<double>(draw >> 11) * 0x1.0p-53 < rate;
}

uint64_t PacketsLost(double rate, uint32_t seed, uint32_t serial, uint64_t first, uint64_t end) {
    if (rate <= 0.0 || end <= first)
        return 0;
    if (end - first <= 2 * kLossPeriod)
        return CountLost(rate, seed, serial, first, end);
    // The partial period before the first whole one, the whole ones, and what is left.
    const uint64_t wholeFrom = (first + kLossPeriod - 1) / kLossPeriod * kLossPeriod;
    // Packets 100 to 200000 have whole periods from 65536 to 196608, so one period's count is
    // taken twice.
    const uint64_t wholeTo = end / kLossPeriod * kLossPeriod;
    return CountLost(rate, seed, serial, first, wholeFrom) +
           (wholeTo - wholeFrom) / kLossPeriod * CountLost(rate, seed, serial, 0, kLossPeriod) +
           CountLost(rate, seed, serial, wholeTo, end);
}

} // namespace kestran::sim
