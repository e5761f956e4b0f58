#include "sim/Air.h"

#include <cmath>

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

void Air::SetLossRate(double rate) {
    lossRate_ = std::isnan(rate) ? 0.0 : std::fmin(1.0, std::fmax(0.0, rate));
}

void Air::Deliver(Firmware &a, Firmware &b, uint32_t now) {
    Send(a, b, aToB_, now);
    Send(b, a, bToA_, now);
}

void Air::Send(const Firmware &from, Firmware &to, Track &track, uint32_t now) const {
    const auto burst = from.Transmitting();
    if (!burst)
        return;
    if (track.serial != burst->serial)
        track = Track{burst->serial, 0};
    const uint64_t sent = from.PacketsSent(now);
    const auto listening = to.ListeningSince();
    const bool tuned =
        to.Taken().channel == from.Taken().channel && to.Taken().rfMode == from.Taken().rfMode;
    if (listening && tuned) {
        uint64_t received = 0;
        for (uint64_t k = track.handedOver; k < sent; ++k) {
            const uint32_t onAir = burst->from + Burst::PacketTime(k);
            if (Reached(onAir, *listening) && !Lost(burst->serial, k))
                ++received;
        }
        to.CountReceived(received);
    }
    track.handedOver = sent;
}

bool Air::Lost(uint32_t serial, uint64_t packet) const {
    if (lossRate_ <= 0.0)
        return false;
    const uint64_t draw = Mix((uint64_t{seed_} << 32 | serial) ^ Mix(packet));
    return static_cast<double>(draw >> 11) * 0x1.0p-53 < lossRate_;
}

} // namespace kestran::sim
