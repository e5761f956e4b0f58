/*
 * Works out how many test packets have fallen due since the DUT's RX test or the source began,
 * whichever is later, and credits the DUT with those not yet handed over, less the lost ones.
 */
#include "sim/SignalSource.h"

#include "sim/PacketLoss.h"

namespace kestran::sim {

void SignalSource::Set(const std::optional<SignalSourceSettings> &settings, uint32_t now) {
    settings_ = settings;
    setAt_ = now;
    rxTest_.reset();
}

void SignalSource::Deliver(Firmware &dut, const std::optional<RadioShape> &shape, uint32_t now) {
    const std::optional<uint32_t> since = dut.ListeningSince();
    if (!settings_ || !since) {
        dut.SetHeardRssi(std::nullopt);
        return;
    }
    if (rxTest_ != dut.RxTestSerial()) {
        rxTest_ = dut.RxTestSerial();
        from_ = Reached(*since, setAt_) ? *since : setAt_;
        handedOver_ = 0;
    }
    const uint8_t channel = dut.Taken().channel;
    dut.SetHeardRssi(shape ? std::optional(shape->RssiDbm(channel, settings_->powerStep))
                           : std::nullopt);
    if (!Reached(now, from_))
        return;
    // The total is counted from from_, not added up per call, so fractions survive: 300 packets/s
    // polled each millisecond gives 3 after 10 ms.
    const uint64_t due = uint64_t{now - from_} * settings_->packetsPerSecond / 1000;
    if (due <= handedOver_)
        return;
    const double rate = shape ? shape->Loss(channel, settings_->powerStep) : 0.0;
    dut.CountReceived(due - handedOver_ -
                      PacketsLost(rate, settings_->seed, *rxTest_, handedOver_, due));
    handedOver_ = due;
}

} // namespace kestran::sim
