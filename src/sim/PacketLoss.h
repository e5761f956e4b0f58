#pragma once
// Which packets a simulated receiver loses: each is decided by a hash of the seed, the burst
// (or RX test) it belongs to and its number, never by a running generator, so a run repeats
// exactly and a late look sees what an early one would have.

#include <cstdint>

namespace kestran::sim {

// Whether packet `packet` of `serial` is lost at `rate` (0 none, 1 all).
bool PacketLost(double rate, uint32_t seed, uint32_t serial, uint64_t packet);

} // namespace kestran::sim
