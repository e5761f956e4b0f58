#include "bridge/FrameIo.h"

#include <array>

namespace kestran::bridge {

ReceivedFrame ReadFrame(Transport &transport, Deadline deadline) {
    std::array<uint8_t, kHeaderSize> header{};
    ReceivedFrame received;
    received.status = transport.Read(header, deadline);
    if (received.status != IoStatus::Done)
        return received;
    const FrameHeader fields = DecodeHeader(header);
    received.frame.type = fields.type;
    received.frame.payload.resize(fields.payloadLength);
    if (fields.payloadLength > 0)
        received.status = transport.Read(received.frame.payload, deadline);
    // Once the header has come, the stream ending is the frame cut short.
    if (received.status == IoStatus::Closed)
        received.status = IoStatus::Cut;
    return received;
}

IoStatus WriteFrame(Transport &transport, FrameType type, std::span<const uint8_t> payload,
                    Deadline deadline) {
    return transport.Write(EncodeFrame(type, payload), deadline);
}

} // namespace kestran::bridge
