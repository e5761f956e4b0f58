/*
 * Forwards reads and writes to the wrapped transport, counting replies on the way out, until the
 * drill's count is used up and its failure takes over.
 */
#include "bridge/program/DrillTransport.h"

#include "bridge/Protocol.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace kestran::bridge {

namespace {

// A frame header of a type the protocol does not have.
constexpr std::array<uint8_t, kHeaderSize> kGarbledFrame = {0, 0, 0xEE};

} // namespace

DrillTransport::DrillTransport(std::unique_ptr<Transport> inner, FailureDrill drill)
    : inner_(std::move(inner)), drill_(drill) {}

IoStatus DrillTransport::Read(std::span<uint8_t> buffer, Deadline deadline) {
    return inner_->Read(buffer, deadline);
}

IoStatus DrillTransport::Write(std::span<const uint8_t> bytes, Deadline deadline) {
    const bool reply =
        bytes.size() >= kHeaderSize && bytes[2] == static_cast<uint8_t>(FrameType::Reply);
    // The count moves only for replies, since `||` skips it for other frames. With afterCalls 2,
    // replies 0 and 1 pass and the third fails; under Garble every later reply is replaced too.
    if (!reply || replies_++ < drill_.afterCalls)
        return inner_->Write(bytes, deadline);
    switch (drill_.kind) {
    case DrillKind::Abort:
        std::abort();
    case DrillKind::Hang:
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    case DrillKind::Garble:
        break;
    }
    return inner_->Write(kGarbledFrame, deadline);
}

} // namespace kestran::bridge
