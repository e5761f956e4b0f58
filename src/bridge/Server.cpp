#include "bridge/Server.h"

#include "bridge/FrameIo.h"
#include "bridge/Protocol.h"

#include <algorithm>

namespace kestran::bridge {

namespace {

using link::Handle;

void SendError(Transport &transport, ErrorCode code, std::string_view text) {
    // The write's status is dropped: the session is over either way, so a client that has already
    // gone changes nothing.
    WriteFrame(transport, FrameType::Error, EncodeError({code, std::string(text)}),
               Deadline::Never());
}

// One call on the library. A read runs on a copy of the client's buffer, so that what a
// read leaves there (nothing, when it fails) is what goes back. Buffers have room for at
// least one byte, so that no call gets a null buffer the client did not pass.
CallReply Execute(link::AdapterLibrary &library, const CallRequest &request) {
    const auto &a = request.arguments;
    std::vector<uint8_t> buffer = request.bytes;
    uint8_t spare = 0;
    uint8_t *bytes = buffer.empty() ? &spare : buffer.data();
    // Zero for operations with fewer than three arguments, as decoding leaves the rest at 0; only
    // the calls that move bytes use it.
    const uint32_t length = a[2];
    int32_t result = 0;
    switch (request.operation) {
    case Operation::OpenAdapter:
        // Initialisers in braces run left to right, so LastCallFailed is asked after the open it
        // reports on. The handle goes out directly instead of through the signed `result`.
        return {0, library.OpenAdapter(a[0]), {}, library.LastCallFailed()};
    case Operation::OpenUsbTarget:
        return {0, library.OpenUsbTarget(a[0]), {}, library.LastCallFailed()};
    case Operation::ReadMemory:
        result = library.ReadMemory(a[0], a[1], length, bytes);
        break;
    case Operation::WriteMemory:
        result = library.WriteMemory(a[0], a[1], length, bytes);
        break;
    case Operation::EraseFlashSector:
        result = library.EraseFlashSector(a[0], a[1]);
        break;
    case Operation::ReadFlash:
        // The flash and register calls take the buffer before the length, the memory calls after
        // it; on the wire the order is the same for all.
        result = library.ReadFlash(a[0], a[1], bytes, length);
        break;
    case Operation::WriteFlash:
        result = library.WriteFlash(a[0], a[1], bytes, length);
        break;
    case Operation::WriteRegister:
        result = library.WriteRegister(a[0], a[1], bytes, length, a[3]);
        break;
    case Operation::ReadRegister:
        result = library.ReadRegister(a[0], a[1], bytes, length, a[3]);
        break;
    case Operation::SwireCommand:
        result = library.SwireCommand(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    case Operation::SetSwireMode:
        result = library.SetSwireMode(a[0]);
        break;
    case Operation::PrepareRead:
        result = library.PrepareRead(a[0]);
        break;
    }
    // The cast keeps the bit pattern, so -1 travels as 0xFFFFFFFF. The tick stays 0 until Serve
    // fills it in.
    CallReply reply{0, static_cast<uint32_t>(result), {}, library.LastCallFailed()};
    // Only reads return the buffer; the client's DecodeReply refuses bytes after any other
    // operation.
    if (ShapeOf(request.operation).transfer == Transfer::Read)
        reply.bytes = std::move(buffer);
    return reply;
}

// Moves a bench that follows the client's clock up to the call's tick (never back).
void CatchUp(const ServedBench &bench, uint32_t clientTick) {
    if (!bench.followsClientClock)
        return;
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms ahead. A
    // client 5 ms behind gives 0xFFFFFFFB, which lies in the upper half and counts as the past, so
    // the clock stays put.
    const uint32_t ahead = clientTick - bench.clock.Tick();
    if (ahead != 0 && ahead < 0x80000000u)
        bench.clock.Sleep(ahead);
}

SessionEnding ProtocolBroken() {
    SessionEnding ending;
    ending.end = SessionEnd::ProtocolBroken;
    return ending;
}

// How a session ends on a read or write that did not go through: in order only when the
// client closed between frames.
SessionEnding Broken(const Transport &transport, bool writing, IoStatus status) {
    if (!writing && status == IoStatus::Closed)
        return {};
    return {SessionEnd::TransportFailed, writing, status,
            status == IoStatus::Failed ? transport.FailureText() : std::string()};
}

// Hello in, Welcome out. False, after an Error to the client, for a version not spoken.
bool Greet(Transport &transport, const ServedBench &bench, SessionEnding &end) {
    const ReceivedFrame hello = ReadFrame(transport, Deadline::Never());
    if (hello.status != IoStatus::Done) {
        end = Broken(transport, false, hello.status);
        return false;
    }
    if (hello.frame.type != FrameType::Hello)
        throw ProtocolError("expected a Hello frame, got a " +
                            std::string(FrameTypeName(hello.frame.type)) + " frame");
    const Hello greeting = DecodeHello(hello.frame.payload);
    if (greeting.version != kVersion) {
        SendError(transport, ErrorCode::VersionMismatch,
                  "the client speaks protocol version " + std::to_string(greeting.version) +
                      ", this bridge " + std::to_string(kVersion));
        end = ProtocolBroken();
        return false;
    }
    const Welcome welcome{kVersion, bench.followsClientClock, bench.description};
    const IoStatus sent =
        WriteFrame(transport, FrameType::Welcome, EncodeWelcome(welcome), Deadline::Never());
    if (sent != IoStatus::Done) {
        end = Broken(transport, true, sent);
        return false;
    }
    return true;
}

} // namespace

SessionEnding Serve(Transport &transport, const ServedBench &bench) {
    try {
        SessionEnding end;
        if (!Greet(transport, bench, end))
            return end;
        for (;;) {
            const ReceivedFrame call = ReadFrame(transport, Deadline::Never());
            if (call.status != IoStatus::Done)
                return Broken(transport, false, call.status);
            if (call.frame.type != FrameType::Call)
                throw ProtocolError("expected a Call frame, got a " +
                                    std::string(FrameTypeName(call.frame.type)) + " frame");
            const CallRequest request = DecodeCall(call.frame.payload);
            CatchUp(bench, request.clientTick);
            CallReply reply = Execute(bench.library, request);
            reply.benchTick = bench.clock.Tick();
            const IoStatus sent =
                WriteFrame(transport, FrameType::Reply, EncodeReply(reply), Deadline::Never());
            if (sent != IoStatus::Done)
                return Broken(transport, true, sent);
        }
    } catch (const ProtocolError &error) {
        SendError(transport, ErrorCode::Malformed, error.what());
        return ProtocolBroken();
    }
}

void Refuse(Transport &transport, std::string_view reason) {
    SendError(transport, ErrorCode::NoBench, reason);
}

} // namespace kestran::bridge
