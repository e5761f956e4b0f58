/*
 * Turns the bridge's messages into bytes and back, throwing ProtocolError for what does not fit.
 * Encoders append fields through a Writer and decoders take them in the same order through a
 * Reader, so the two halves of a pair must change together. For calls, the shape table gives the
 * argument count and the direction of the bytes, from which both the request and its reply are
 * sized. DecodeHeader and EncodeFrame deal with the frame around a payload. No state is kept
 * between calls.
 */
#include "bridge/Protocol.h"

#include <algorithm>
#include <array>

namespace kestran::bridge {

namespace {

// Indexed by wire number minus one, so the rows must keep the order of Operation: ReadMemory is 3
// and sits at index 2. No argument count may exceed kMaxArguments, and a row that moves bytes
// needs at least three arguments, because the length is argument 2.
constexpr std::array<OperationShape, 12> kShapes = {{
    {"OpenAdapter", 1, Transfer::None},
    {"OpenUsbTarget", 1, Transfer::None},
    {"ReadMemory", 3, Transfer::Read},
    {"WriteMemory", 3, Transfer::Write},
    {"EraseFlashSector", 2, Transfer::None},
    {"ReadFlash", 3, Transfer::Read},
    {"WriteFlash", 3, Transfer::Write},
    {"WriteRegister", 4, Transfer::Write},
    {"ReadRegister", 4, Transfer::Read},
    {"SwireCommand", 6, Transfer::None},
    {"SetSwireMode", 1, Transfer::None},
    {"PrepareRead", 1, Transfer::None},
}};

// Bench tick, result and flags: 4 + 4 + 1 bytes. It must match what EncodeReply writes ahead of
// the buffer.
constexpr size_t kReplyFixedSize = 9;

std::string Hex(uint8_t value) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string text = "0x";
    // Both digits are written even for small values, so 5 becomes 0x05.
    text += kDigits[(value >> 4) & 0xF];
    text += kDigits[value & 0xF];
    return text;
}

// Appends little-endian integers and raw bytes.
class Writer {
public:
    void U8(uint8_t value) { bytes_.push_back(value); }
    void U16(uint16_t value) {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        // The lowest byte goes first and each cast drops the higher bits: 0x12345678 is sent as 78
        // 56 34 12.
        for (int shift = 0; shift < 32; shift += 8)
            U8(static_cast<uint8_t>(value >> shift));
    }
    void Bytes(std::span<const uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // Moves the buffer out, so this is the last call to make on a Writer.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Takes little-endian integers and raw bytes from a payload; running short is a
// ProtocolError naming the frame.
class Reader {
public:
    // Both arguments are views, not copies; the payload and the frame name must outlive the
    // Reader.
    Reader(std::span<const uint8_t> payload, std::string_view frame)
        : payload_(payload), frame_(frame) {}

    uint8_t U8() { return Take(1)[0]; }
    uint16_t U16() {
        const auto b = Take(2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t U32() {
        const auto b = Take(4);
        // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
        // more would reach the sign bit.
        return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    std::span<const uint8_t> Take(size_t count) {
        // `at_` never passes the payload's size, so this subtraction cannot wrap, whereas adding a
        // large `count` to `at_` could. With 6 bytes and `at_` at 4, Take(2) succeeds and Take(3)
        // throws.
        if (payload_.size() - at_ < count)
            throw ProtocolError(std::string(frame_) +
                                " frame too short: " + std::to_string(payload_.size()) + " bytes");
        const auto part = payload_.subspan(at_, count);
        at_ += count;
        // The part still points into the payload, so callers that keep the bytes must copy them.
        return part;
    }
    // May be empty. It consumes everything, so decoders that finish with it need no End().
    std::span<const uint8_t> Rest() { return Take(payload_.size() - at_); }
    // The payload must end here.
    void End() const {
        if (at_ != payload_.size())
            throw ProtocolError(std::string(frame_) +
                                " frame too long: " + std::to_string(payload_.size()) + " bytes");
    }

private:
    std::span<const uint8_t> payload_;
    std::string_view frame_;
    size_t at_ = 0;
};

std::string Text(std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::span<const uint8_t> CutText(const std::string &text) {
    const auto *data = reinterpret_cast<const uint8_t *>(text.data());
    // A view into `text`, which must stay alive until the bytes are written. The limit counts
    // bytes, not characters.
    return {data, std::min(text.size(), kMaxText)};
}

void CheckTextLength(size_t length, std::string_view frame) {
    // The frame bound alone would let longer texts in: a 512-byte Welcome payload has room for 509
    // bytes after its version and flags.
    if (length > kMaxText)
        throw ProtocolError(std::string(frame) + " text of " + std::to_string(length) +
                            " bytes exceeds " + std::to_string(kMaxText));
}

// The length argument of a request that moves bytes, checked against the bound.
uint32_t TransferLength(const CallRequest &request, const OperationShape &shape) {
    // Meaningful only for shapes that move bytes, which callers check first; SwireCommand, for
    // one, has a count in this position. The bound keeps the largest Call at 5 + 16 + 256 = 277
    // bytes, well within kMaxPayload.
    const uint32_t length = request.arguments[kLengthArgument];
    if (length > kMaxTransfer)
        throw ProtocolError(std::string(shape.name) + " of " + std::to_string(length) +
                            " bytes exceeds " + std::to_string(kMaxTransfer));
    return length;
}

} // namespace

std::string_view FrameTypeName(FrameType type) {
    switch (type) {
    case FrameType::Hello:
        return "Hello";
    case FrameType::Welcome:
        return "Welcome";
    case FrameType::Call:
        return "Call";
    case FrameType::Reply:
        return "Reply";
    case FrameType::Error:
        return "Error";
    }
    return "unknown";
}

OperationShape ShapeOf(Operation operation) {
    const auto code = static_cast<uint8_t>(operation);
    // The value may be a raw byte cast straight from the wire, so it is checked before it becomes
    // an index; 0 would otherwise wrap below the table.
    if (code < 1 || code > kShapes.size())
        throw ProtocolError("unknown operation " + Hex(code));
    return kShapes[code - 1];
}

FrameHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> header) {
    // Low byte first: a header of 15 01 03 announces a Call of 0x0115 = 277 bytes.
    const auto length = static_cast<uint16_t>(header[0] | header[1] << 8);
    if (length > kMaxPayload)
        throw ProtocolError("frame of " + std::to_string(length) + " bytes exceeds " +
                            std::to_string(kMaxPayload));
    const uint8_t type = header[2];
    // A range check suffices because the frame types are numbered without gaps; a type added after
    // Error must move the upper bound.
    if (type < static_cast<uint8_t>(FrameType::Hello) ||
        type > static_cast<uint8_t>(FrameType::Error))
        throw ProtocolError("unknown frame type " + Hex(type));
    return {length, static_cast<FrameType>(type)};
}

std::vector<uint8_t> EncodeFrame(FrameType type, std::span<const uint8_t> payload) {
    // Checked before the cast to 16 bits below, which would silently shorten a larger size.
    if (payload.size() > kMaxPayload)
        throw ProtocolError("frame of " + std::to_string(payload.size()) + " bytes exceeds " +
                            std::to_string(kMaxPayload));
    Writer writer;
    writer.U16(static_cast<uint16_t>(payload.size()));
    writer.U8(static_cast<uint8_t>(type));
    writer.Bytes(payload);
    return writer.Take();
}

std::vector<uint8_t> EncodeHello(const Hello &hello) {
    Writer writer;
    writer.Bytes(kMagic);
    writer.U16(hello.version);
    return writer.Take();
}

Hello DecodeHello(std::span<const uint8_t> payload) {
    Reader reader(payload, "Hello");
    // Taking the bytes first means a payload too short for the magic throws here, before the
    // comparison reads it.
    const auto magic = reader.Take(kMagic.size());
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin()))
        throw ProtocolError("Hello without the bridge's magic");
    Hello hello{reader.U16()};
    reader.End();
    return hello;
}

std::vector<uint8_t> EncodeWelcome(const Welcome &welcome) {
    Writer writer;
    writer.U16(welcome.version);
    writer.U8(welcome.followsClientClock ? kFollowsClientClock : 0);
    writer.Bytes(CutText(welcome.description));
    return writer.Take();
}

Welcome DecodeWelcome(std::span<const uint8_t> payload) {
    Reader reader(payload, "Welcome");
    Welcome welcome;
    welcome.version = reader.U16();
    const uint8_t flags = reader.U8();
    // Bits without a meaning are refused, not ignored: flags of 0x02 throw. A peer running this
    // code therefore rejects any newly added flag.
    if ((flags & ~kFollowsClientClock) != 0)
        throw ProtocolError("Welcome with unknown flags " + Hex(flags));
    welcome.followsClientClock = (flags & kFollowsClientClock) != 0;
    const auto text = reader.Rest();
    CheckTextLength(text.size(), "Welcome");
    welcome.description = Text(text);
    return welcome;
}

std::vector<uint8_t> EncodeCall(const CallRequest &request) {
    const OperationShape shape = ShapeOf(request.operation);
    Writer writer;
    writer.U32(request.clientTick);
    writer.U8(static_cast<uint8_t>(request.operation));
    // Arguments past the shape's count are not sent, and the decoder leaves them at 0.
    for (size_t i = 0; i < shape.argumentCount; ++i)
        writer.U32(request.arguments[i]);
    const size_t bytes = shape.transfer == Transfer::None ? 0 : TransferLength(request, shape);
    // The byte count must equal the length argument, or be zero when the operation moves none. A
    // ReadMemory of length 4 needs a 4-byte preset and makes a payload of 5 + 12 + 4 = 21 bytes.
    if (request.bytes.size() != bytes)
        throw ProtocolError(std::string(shape.name) + " with " +
                            std::to_string(request.bytes.size()) + " bytes for length " +
                            std::to_string(bytes));
    writer.Bytes(request.bytes);
    return writer.Take();
}

CallRequest DecodeCall(std::span<const uint8_t> payload) {
    Reader reader(payload, "Call");
    CallRequest request;
    request.clientTick = reader.U32();
    request.operation = static_cast<Operation>(reader.U8());
    // Rejects an unknown operation before any argument is read, since the shape decides how many
    // follow.
    const OperationShape shape = ShapeOf(request.operation);
    for (size_t i = 0; i < shape.argumentCount; ++i)
        request.arguments[i] = reader.U32();
    if (shape.transfer != Transfer::None) {
        // The length is bounded before it is used, and Take then throws if the payload holds fewer
        // bytes than that.
        const auto bytes = reader.Take(TransferLength(request, shape));
        request.bytes.assign(bytes.begin(), bytes.end());
    }
    reader.End();
    return request;
}

std::vector<uint8_t> EncodeReply(const CallReply &reply) {
    Writer writer;
    writer.U32(reply.benchTick);
    writer.U32(reply.result);
    writer.U8(reply.failed ? kCallFailed : 0);
    writer.Bytes(reply.bytes);
    return writer.Take();
}

CallReply DecodeReply(std::span<const uint8_t> payload, const CallRequest &request) {
    const OperationShape shape = ShapeOf(request.operation);
    // A write's request carries bytes too, but its reply carries none. A read of 4 bytes expects 9
    // + 4 = 13, any other operation exactly 9.
    const size_t bytes = shape.transfer == Transfer::Read ? request.bytes.size() : 0;
    if (payload.size() != kReplyFixedSize + bytes)
        throw ProtocolError("Reply of " + std::to_string(payload.size()) + " bytes to " +
                            std::string(shape.name) + ", expected " +
                            std::to_string(kReplyFixedSize + bytes));
    Reader reader(payload, "Reply");
    CallReply reply;
    reply.benchTick = reader.U32();
    reply.result = reader.U32();
    const uint8_t flags = reader.U8();
    if ((flags & ~kCallFailed) != 0)
        throw ProtocolError("Reply with unknown flags " + Hex(flags));
    reply.failed = (flags & kCallFailed) != 0;
    // The size check above has already fixed what remains, so this is exactly the read's buffer,
    // or empty.
    const auto buffer = reader.Rest();
    reply.bytes.assign(buffer.begin(), buffer.end());
    return reply;
}

std::vector<uint8_t> EncodeError(const ErrorReport &error) {
    Writer writer;
    writer.U8(static_cast<uint8_t>(error.code));
    writer.Bytes(CutText(error.text));
    return writer.Take();
}

ErrorReport DecodeError(std::span<const uint8_t> payload) {
    Reader reader(payload, "Error");
    const uint8_t code = reader.U8();
    // Relies on the error codes running without gaps from Malformed to NoBench; a new last code
    // must move the upper bound.
    if (code < static_cast<uint8_t>(ErrorCode::Malformed) ||
        code > static_cast<uint8_t>(ErrorCode::NoBench))
        throw ProtocolError("Error frame with unknown code " + Hex(code));
    const auto text = reader.Rest();
    CheckTextLength(text.size(), "Error");
    return {static_cast<ErrorCode>(code), Text(text)};
}

} // namespace kestran::bridge
