#pragma once
// How the simulated radio path varies over the band, so that a sweep on the simulated bench
// shows a shape. The RSSI a receiver sees falls by 1 dB for every `mhzPerDb` MHz between the
// channel and the centre, and by `dbPerPowerStep` for each step down the power list (power
// lists run from the strongest level down, index 0 first). Below the knee each dB less loses
// `lossPerDb` more of the packets, up to all of them: loss rises toward the band edges and at
// low power. Whole dB and no randomness, so a setting always gives the same figures.

#include <cstdint>

namespace kestran::sim {

struct RadioShape {
    uint8_t centreChannel = 41;  // 2441 MHz, the middle of 2402..2480
    int32_t centreRssiDbm = -40; // on the centre channel at power index 0
    uint32_t mhzPerDb = 2;       // whole MHz per dB, distance rounded down
    int32_t dbPerPowerStep = 4;
    int32_t kneeDbm = -50;
    double lossPerDb = 0.01;

    // The RSSI on `channel` (MHz above 2400, as the channel slot holds it) at power index
    // `powerStep`, clamped to what the RSSI slot holds (-128 to 127).
    int8_t RssiDbm(uint8_t channel, uint8_t powerStep) const;
    // The share of packets lost at `rssiDbm`: 0 at or above the knee, at most 1.
    double Loss(int32_t rssiDbm) const;
    double Loss(uint8_t channel, uint8_t powerStep) const {
        return Loss(RssiDbm(channel, powerStep));
    }
};

// Two independent losses one after the other: 1 - (1 - a)(1 - b); exactly `a` when `b` is 0,
// so a bench without a shape loses the packets it always lost.
double CombinedLoss(double a, double b);

} // namespace kestran::sim
