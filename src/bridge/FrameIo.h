#pragma once
// Whole frames over a Transport: the protocol's header and bounds meet the byte stream here.

#include "bridge/Protocol.h"
#include "bridge/Transport.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestran::bridge {

struct Frame {
    FrameType type = FrameType::Error;
    std::vector<uint8_t> payload;
};

struct ReceivedFrame {
    IoStatus status = IoStatus::Failed; // Done when `frame` holds one
    Frame frame;
};

// Reads one frame: Closed when the stream ended before it, Cut when it ended within it. A
// header that breaks the protocol (length over the bound, unknown type) throws ProtocolError
// before any of its payload is read.
ReceivedFrame ReadFrame(Transport &transport, Deadline deadline);

// Sends one frame with a single Write.
IoStatus WriteFrame(Transport &transport, FrameType type, std::span<const uint8_t> payload,
                    Deadline deadline);

} // namespace kestran::bridge
