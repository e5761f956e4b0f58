#pragma once
// The transport of a bridge that fails on purpose (see FailureDrill): it passes frames on
// until the drill's reply is due, then aborts, hangs or garbles that reply.

#include "bridge/Transport.h"
#include "bridge/program/BridgeCommandLine.h"

#include <memory>

namespace kestran::bridge {

class DrillTransport final : public Transport {
public:
    DrillTransport(std::unique_ptr<Transport> inner, FailureDrill drill);

    IoStatus Read(std::span<uint8_t> buffer, Deadline deadline) override;
    // Counts the Reply frames; relies on a frame being sent with one Write.
    IoStatus Write(std::span<const uint8_t> bytes, Deadline deadline) override;
    std::string FailureText() const override { return inner_->FailureText(); }

private:
    std::unique_ptr<Transport> inner_;
    FailureDrill drill_;
    uint32_t replies_ = 0;
};

} // namespace kestran::bridge
