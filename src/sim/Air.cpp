/*
 * Moves packets between two simulated boards, one direction at a time. Each direction's Track
 * remembers how many packets of the current burst were dealt with, so repeated calls count none
 * twice.
 */
#include "sim/Air.h"

#include "sim/PacketLoss.h"

#include <cmath>

namespace kestran::sim {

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
    // A new serial means a new burst, whose packets are numbered from 0 again.
    if (track.serial != burst->serial)
        track = Track{burst->serial, 0};
    const uint64_t sent = from.PacketsSent(now);
    const auto listening = to.ListeningSince();
    const bool tuned =
        to.Taken().channel == from.Taken().channel && to.Taken().rfMode == from.Taken().rfMode;
    if (listening && tuned) {
        const double rate = LossOf(from);
        uint64_t received = 0;
        for (uint64_t k = track.handedOver; k < sent; ++k) {
            const uint32_t onAir = burst->from + Burst::PacketTime(k);
            // The decision depends on k, not on how calls split the burst.
            if (Reached(onAir, *listening) && !PacketLost(rate, seed_, burst->serial, k))
                ++received;
        }
        to.CountReceived(received);
    }
    // Advances even when nobody listened: packets 0 to 9 sent to an idle board stay lost if it
    // starts listening at 10.
    track.handedOver = sent;
}

double Air::LossOf(const Firmware &from) const {
    if (!shape_)
        return lossRate_;
    // A TX burst's parameter slot holds its power index.
    return CombinedLoss(lossRate_, shape_->Loss(from.Taken().channel, from.Taken().parameter));
}

} // namespace kestran::sim
