#pragma once
// The radio path between the two PER boards. Packets a board sends in a TX burst reach the
// other board when it is in its RX test, listening since before the packet, and both took
// the same channel and RF mode at their last start. Each packet is lost with the loss
// rate, decided by the seed, the burst and the packet's number, so a run repeats exactly.
// With a radio shape, the sender's channel and power add the shape's loss to that rate.

#include "sim/Firmware.h"
#include "sim/RadioShape.h"

#include <cstdint>
#include <optional>

namespace kestran::sim {

class Air {
public:
    void SetLossRate(double rate);
    void SetSeed(uint32_t seed) { seed_ = seed; }
    void SetShape(const std::optional<RadioShape> &shape) { shape_ = shape; }

    // Hands over the packets each board has sent since the last call. Called before every
    // change to either board, so that each packet meets the receiver as it was then.
    void Deliver(Firmware &a, Firmware &b, uint32_t now);

private:
    // How far the packets of one direction have been handed over.
    struct Track {
        uint32_t serial = 0;
        uint64_t handedOver = 0;
    };
    void Send(const Firmware &from, Firmware &to, Track &track, uint32_t now) const;
    // The loss rate of what `from` sends with the settings it took.
    double LossOf(const Firmware &from) const;

    double lossRate_ = 0.0;
    uint32_t seed_ = 0;
    std::optional<RadioShape> shape_;
    Track aToB_;
    Track bToA_;
};

} // namespace kestran::sim
