#pragma once
// Which packets a simulated receiver loses: each is decided by a hash of the seed, the burst
// (or RX test) it belongs to and its number, never by a running generator, so a run repeats
// exactly and a late look sees what an early one would have. The pattern repeats every
// kLossPeriod packets, so that the losses of a long listen are counted in a bounded time.

#include <cstdint>

namespace kestran::sim {

inline constexpr uint64_t kLossPeriod = 1 << 16;

// Whether packet `packet` of `serial` is lost at `rate` (0 none, 1 all).
bool PacketLost(double rate, uint32_t seed, uint32_t serial, uint64_t packet);

// How many of the packets `first` up to (not including) `end` of `serial` are lost.
uint64_t PacketsLost(double rate, uint32_t seed, uint32_t serial, uint64_t first, uint64_t end);

} // namespace kestran::sim
