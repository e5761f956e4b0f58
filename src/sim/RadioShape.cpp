/*
 * Turns channel and power step into an RSSI, and RSSI into a share of lost packets.
 */
#include "sim/RadioShape.h"

#include <algorithm>
#include <cstdlib>

namespace kestran::sim {

int8_t RadioShape::RssiDbm(uint8_t channel, uint8_t powerStep) const {
    const int32_t distance = std::abs(int32_t{channel} - int32_t{centreChannel});
    const int32_t perDb = static_cast<int32_t>(std::max<uint32_t>(mhzPerDb, 1));
    // With the defaults, channel 51 at step 2 gives -40 - 5 - 8 = -53 dBm, 3 dB below the knee,
    // for a loss of 0.03.
    const int64_t dbm =
        int64_t{centreRssiDbm} - distance / perDb - int64_t{dbPerPowerStep} * powerStep;
    return static_cast<int8_t>(std::clamp<int64_t>(dbm, INT8_MIN, INT8_MAX));
}

double RadioShape::Loss(int32_t rssiDbm) const {
    if (rssiDbm >= kneeDbm)
        return 0.0;
    const double below = static_cast<double>(int64_t{kneeDbm} - rssiDbm);
    return std::clamp(below * lossPerDb, 0.0, 1.0);
}

double CombinedLoss(double a, double b) {
    if (b <= 0.0)
        return a;
    if (a <= 0.0)
        return b;
    // Losses of 0.1 and 0.2 combine to 0.28.
    return 1.0 - (1.0 - a) * (1.0 - b);
}

} // namespace kestran::sim
