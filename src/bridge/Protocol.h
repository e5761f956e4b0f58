#pragma once
// The adapter bridge's wire protocol: how a client drives an AdapterLibrary that lives in
// another process. Read it like a datasheet. Independent of how the bytes travel (see
// Transport.h).
//
// ---- Frames. All integers little-endian.
//   offset  size  field
//   0       2     payload length N, at most kMaxPayload; anything longer is refused unread
//   2       1     frame type (FrameType)
//   3       N     payload
//
// ---- Session. One client, one request at a time, one reply to each:
//   client  Hello    magic "KBRG", u16 version
//   bridge  Welcome  u16 version, u8 flags, description      (or Error, and the session ends)
//   client  Call     ...                                        repeated until the client
//   bridge  Reply    ...                                        closes its end
// A malformed frame, a frame of the wrong type or a version the bridge does not speak gets an
// Error frame and ends the session; the bridge then exits.
//
// ---- Hello (client -> bridge), 6 bytes
//   0  4  'K' 'B' 'R' 'G'
//   4  2  protocol version the client speaks (kVersion)
//
// ---- Welcome (bridge -> client), 3 + D bytes, D <= kMaxText
//   0  2  protocol version the bridge speaks (kVersion)
//   2  1  flags: bit 0 kFollowsClientClock (the bench's time is the client's, see Call);
//         the other bits are 0
//   3  D  what the bridge serves, for the operator: "simulated bench", a library's file name
//
// ---- Call (client -> bridge), 5 + 4 x A (+ L) bytes
//   0  4  client tick: the client's millisecond clock when it makes the call. A bench that
//         follows the client's clock moves its time up to this tick first; others ignore it.
//   4  1  operation (Operation)
//   5  4A the operation's arguments as u32, in the order of AdapterLibrary's parameters,
//         buffers left out (A per operation, see ShapeOf)
//   .. L  for operations that move bytes, L = the length argument (at most kMaxTransfer):
//         a write's bytes; for a read, the caller's buffer as it stands (its preset)
//
// ---- Reply (bridge -> client), 9 (+ L) bytes
//   0  4  bench tick: the bench's millisecond clock after the call. A client whose bench
//         follows its clock moves its own clock up to this tick (the call's own cost).
//   4  4  the call's result as a bit pattern: the handle of an open, the int32 otherwise
//   8  1  flags: bit 0 kCallFailed (the library knows the call did not act, its
//         LastCallFailed); the other bits are 0
//   9  L  reads only: the caller's buffer as the library left it. A read that delivered
//         nothing leaves it as sent, so the caller's preset survives exactly as in-process.
//
// ---- Error (either way), 1 + T bytes, T <= kMaxText
//   0  1  ErrorCode
//   1  T  a sentence for the operator, e.g. "unknown frame type 0x55"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::bridge {

inline constexpr uint16_t kVersion = 2;
inline constexpr std::array<uint8_t, 4> kMagic = {'K', 'B', 'R', 'G'};

inline constexpr size_t kHeaderSize = 3;
// No adapter call moves more than a few bytes; this bound keeps a frame small.
inline constexpr uint32_t kMaxTransfer = 256;
inline constexpr size_t kMaxText = 200;
inline constexpr size_t kMaxPayload = 512;

enum class FrameType : uint8_t {
    Hello = 0x01,
    Welcome = 0x02,
    Call = 0x03,
    Reply = 0x04,
    Error = 0x05,
};

std::string_view FrameTypeName(FrameType type);

inline constexpr uint8_t kFollowsClientClock = 0x01;
inline constexpr uint8_t kCallFailed = 0x01;

// The twelve operations of AdapterLibrary, as numbered on the wire.
enum class Operation : uint8_t {
    OpenAdapter = 1,      // index
    OpenUsbTarget = 2,    // index
    ReadMemory = 3,       // handle, address, length; reads
    WriteMemory = 4,      // handle, address, length; writes
    EraseFlashSector = 5, // handle, address
    ReadFlash = 6,        // handle, address, length; reads
    WriteFlash = 7,       // handle, address, length; writes
    WriteRegister = 8,    // handle, address, length, space; writes
    ReadRegister = 9,     // handle, address, length, space; reads
    SwireCommand = 10,    // handle, address, count, command, reserved1, reserved2
    SetSwireMode = 11,    // mode
    PrepareRead = 12,     // handle
};

enum class ErrorCode : uint8_t {
    Malformed = 1,       // a frame that does not parse, or of a type not expected now
    VersionMismatch = 2, // the Hello's magic or version is not this bridge's
    NoBench = 3,         // the bridge has nothing to serve (library missing or unusable)
};

// Whether an operation moves bytes, and which way.
enum class Transfer : uint8_t { None, Read, Write };

struct OperationShape {
    std::string_view name;
    uint8_t argumentCount;
    Transfer transfer; // when not None, argument 2 is the length
};

inline constexpr size_t kMaxArguments = 6;
inline constexpr size_t kLengthArgument = 2;

// The shape of a known operation; throws ProtocolError for any other byte.
OperationShape ShapeOf(Operation operation);

// A frame or payload that does not follow this protocol.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Hello {
    uint16_t version = kVersion;
    bool operator==(const Hello &) const = default;
};

struct Welcome {
    uint16_t version = kVersion;
    bool followsClientClock = false;
    std::string description;
    bool operator==(const Welcome &) const = default;
};

struct CallRequest {
    uint32_t clientTick = 0;
    Operation operation = Operation::OpenAdapter;
    std::array<uint32_t, kMaxArguments> arguments{}; // those past the shape's count are 0
    std::vector<uint8_t> bytes;                      // written bytes, or a read's preset buffer
    bool operator==(const CallRequest &) const = default;
};

struct CallReply {
    uint32_t benchTick = 0;
    uint32_t result = 0;
    std::vector<uint8_t> bytes; // a read's buffer after the call
    bool failed = false;        // the library's LastCallFailed
    bool operator==(const CallReply &) const = default;
};

struct ErrorReport {
    ErrorCode code = ErrorCode::Malformed;
    std::string text;
    bool operator==(const ErrorReport &) const = default;
};

// ---- Frames
struct FrameHeader {
    uint16_t payloadLength;
    FrameType type;
};

// The header's fields; throws ProtocolError for a length over kMaxPayload or an unknown type.
FrameHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> header);
// Header and payload in one buffer; the payload must fit kMaxPayload.
std::vector<uint8_t> EncodeFrame(FrameType type, std::span<const uint8_t> payload);

// ---- Payloads. Each Decode throws ProtocolError unless the payload is exactly right.
std::vector<uint8_t> EncodeHello(const Hello &hello);
// Accepts any version (the caller decides); refuses a wrong magic or size.
Hello DecodeHello(std::span<const uint8_t> payload);

// A description longer than kMaxText is cut there.
std::vector<uint8_t> EncodeWelcome(const Welcome &welcome);
Welcome DecodeWelcome(std::span<const uint8_t> payload);

// Throws ProtocolError when the request does not fit its operation's shape.
std::vector<uint8_t> EncodeCall(const CallRequest &request);
CallRequest DecodeCall(std::span<const uint8_t> payload);

std::vector<uint8_t> EncodeReply(const CallReply &reply);
// Checked against the request it answers: a read's buffer must be the request's length.
CallReply DecodeReply(std::span<const uint8_t> payload, const CallRequest &request);

// A text longer than kMaxText is cut there.
std::vector<uint8_t> EncodeError(const ErrorReport &error);
ErrorReport DecodeError(std::span<const uint8_t> payload);

} // namespace kestran::bridge
