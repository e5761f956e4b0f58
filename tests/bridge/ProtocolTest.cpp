// Frames and payloads survive a round trip byte for byte, and anything malformed is refused
// with a sentence that says what is wrong.

#include "bridge/Protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kestran::bridge {
namespace {

using Bytes = std::vector<uint8_t>;

// The tick is fixed at 0x89ABCDEF, four different bytes, so a wrong byte order shows in the
// encoded frame. Arguments the caller leaves out become zero, as the array's remaining elements
// are value-initialized.
CallRequest Request(Operation operation, std::array<uint32_t, kMaxArguments> arguments,
                    Bytes bytes = {}) {
    return {0x89ABCDEF, operation, arguments, std::move(bytes)};
}

// One request of every operation, with the arguments AdapterLibrary would pass.
std::vector<CallRequest> EveryOperation() {
    // The list is kept by hand, so a new operation is covered only once it has a line here. Where
    // bytes are given, their count equals the length argument, because EncodeCall refuses a
    // mismatch. Reads send bytes too, as a preset.
    return {
        Request(Operation::OpenAdapter, {0xFFFF}),
        Request(Operation::OpenUsbTarget, {1}),
        Request(Operation::ReadMemory, {0x101, 0x800C, 4}, {0xAA, 0xAA, 0xAA, 0xAA}),
        Request(Operation::WriteMemory, {0x101, 0x8007, 1}, {0x01}),
        Request(Operation::EraseFlashSector, {0x201, 0x1F7000}),
        Request(Operation::ReadFlash, {0x201, 0x1F7000, 2}, {0x00, 0x00}),
        Request(Operation::WriteFlash, {0x201, 0x1F7000, 2}, {0x01, 0x00}),
        Request(Operation::WriteRegister, {0x101, 0xB2, 1, 1}, {0x10}),
        Request(Operation::ReadRegister, {0x101, 0xC0000007, 1, 4}, {0x00}),
        Request(Operation::SwireCommand, {0x101, 0xB3, 1, 0xF00, 0, 0}),
        Request(Operation::SetSwireMode, {5}),
        Request(Operation::PrepareRead, {0x101}),
    };
}

TEST(ProtocolTest, EveryOperationRoundTripsAndItsReplyToo) {
    for (const CallRequest &request : EveryOperation()) {
        const OperationShape shape = ShapeOf(request.operation);
        SCOPED_TRACE(std::string(shape.name));
        // ReadMemory above, with three arguments and four bytes, comes to 5 + 12 + 4 = 21 bytes.
        const Bytes payload = EncodeCall(request);
        // Exactly the arguments and bytes: tick, operation, A words, L bytes.
        EXPECT_EQ(payload.size(), 5 + 4 * shape.argumentCount + request.bytes.size());
        EXPECT_EQ(DecodeCall(payload), request);

        for (const bool failed : {false, true}) {
            CallReply reply{0x1234, 0xFFFFFFFF, {}, failed};
            // A reply carries data only for a read, as many bytes as the request sent. Bytes in
            // the reply to a write would be refused by DecodeReply.
            if (shape.transfer == Transfer::Read)
                reply.bytes.assign(request.bytes.size(), 0x5A);
            // The reply holds no data length of its own, so DecodeReply needs the request to know
            // how many bytes must follow the nine fixed ones.
            EXPECT_EQ(DecodeReply(EncodeReply(reply), request), reply);
        }
    }
}

// The list above holds each operation the protocol has a shape for, once: an operation added
// to the protocol fails here until the list sends it too.
TEST(ProtocolTest, EveryOperationIsEachOperationOfTheProtocolOnce) {
    std::set<std::string_view> listed;
    for (const CallRequest &request : EveryOperation()) {
        const std::string_view name = ShapeOf(request.operation).name;
        EXPECT_TRUE(listed.insert(name).second) << name << " twice";
    }
    std::set<std::string_view> known;
    for (unsigned code = 0; code <= 0xFF; ++code) {
        try {
            known.insert(ShapeOf(static_cast<Operation>(code)).name);
        } catch (const ProtocolError &) {
        }
    }
    EXPECT_FALSE(known.empty());
    EXPECT_EQ(listed, known);
}

TEST(ProtocolTest, IntegersAreLittleEndianOnTheWire) {
    const Bytes frame =
        EncodeFrame(FrameType::Call, EncodeCall(Request(Operation::SetSwireMode, {0x0A0B0C0D})));
    // The length counts 4 tick bytes, 1 operation byte and 4 argument bytes, but not the 3 bytes
    // of the header itself.
    const Bytes expected = {9,    0,    0x03,              // length 9, Call
                            0xEF, 0xCD, 0xAB, 0x89,        // client tick
                            11,   0x0D, 0x0C, 0x0B, 0x0A}; // SetSwireMode, mode
    EXPECT_EQ(frame, expected);
    // A span of fixed extent requires a count equal to that extent, so the literal 3 has to stay
    // equal to kHeaderSize.
    const FrameHeader header = DecodeHeader(std::span<const uint8_t, kHeaderSize>(frame.data(), 3));
    EXPECT_EQ(header.payloadLength, 9);
    EXPECT_EQ(header.type, FrameType::Call);
}

// A call the served library says did not act is said so on the wire: a flags byte after
// the result.
TEST(ProtocolTest, AReplySaysWhetherTheCallFailed) {
    const CallRequest read = Request(Operation::ReadMemory, {0x101, 0x800C, 1}, {0xAA});
    // The flags byte travels before the data, although the initializer lists it last: two words of
    // 4 bytes, then flags, then data. A failed read still brings its bytes.
    EXPECT_EQ(EncodeReply({2, 0, {0xAA}, true}),
              (Bytes{2, 0, 0, 0, 0, 0, 0, 0, kCallFailed, 0xAA}));
    EXPECT_EQ(EncodeReply({2, 1, {0x07}, false}), (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0, 0x07}));
    EXPECT_TRUE(DecodeReply(EncodeReply({2, 0, {0xAA}, true}), read).failed);
}

TEST(ProtocolTest, GreetingsAndErrorsRoundTrip) {
    EXPECT_EQ(DecodeHello(EncodeHello({7})), Hello{7});
    const Welcome welcome{kVersion, true, "simulated bench"};
    EXPECT_EQ(DecodeWelcome(EncodeWelcome(welcome)), welcome);
    // With no description the payload is only its fixed part, which must not be mistaken for a
    // frame that is too short.
    const Welcome plain{kVersion, false, ""};
    EXPECT_EQ(DecodeWelcome(EncodeWelcome(plain)), plain);
    const ErrorReport error{ErrorCode::NoBench, "no library"};
    EXPECT_EQ(DecodeError(EncodeError(error)), error);
}

TEST(ProtocolTest, OverlongTextsAreCutToTheBound) {
    const std::string longText(kMaxText + 50, 'x');
    // Encoding cuts silently while decoding refuses a text over the bound. Without the cut, 250
    // characters would make the decoder throw instead of returning 200.
    EXPECT_EQ(DecodeError(EncodeError({ErrorCode::Malformed, longText})).text.size(), kMaxText);
    EXPECT_EQ(DecodeWelcome(EncodeWelcome({kVersion, false, longText})).description.size(),
              kMaxText);
}

TEST(ProtocolTest, TheLargestTransferFitsAFrame) {
    // The payload is 5 + 3 * 4 + 256 = 273 bytes, well under 512. Raising kMaxTransfer must leave
    // room for the tick, operation and arguments.
    const CallRequest request =
        Request(Operation::WriteFlash, {0x201, 0, kMaxTransfer}, Bytes(kMaxTransfer, 0x33));
    const Bytes frame = EncodeFrame(FrameType::Call, EncodeCall(request));
    EXPECT_LE(frame.size() - kHeaderSize, kMaxPayload);
}

struct Malformed {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    std::string name;
    // Calls a decoder or an encoder, as both refuse bad input. It runs inside the test body, not
    // while the table is built, so its exception reaches the handler there.
    std::function<void()> decode;
    // The whole text of the exception, compared for equality, so a reworded message has to be
    // changed here too.
    std::string message;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Malformed. Without it a parameter would be printed as raw bytes.
void PrintTo(const Malformed &c, std::ostream *out) {
    *out << c.name;
}

class MalformedTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedTest, IsRefusedWithAClearMessage) {
    // A try block rather than EXPECT_THROW, because the message is checked as well as the type.
    // Any other exception type escapes and GoogleTest reports it as a failure.
    try {
        GetParam().decode();
        FAIL() << "accepted";
    } catch (const ProtocolError &error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

// Built by hand because EncodeFrame refuses an oversized payload. A length of 513 becomes 0x01,
// 0x02, low byte first.
Bytes Header(uint16_t length, uint8_t type) {
    return {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), type};
}

void DecodeHeaderOf(const Bytes &header) {
    DecodeHeader(std::span<const uint8_t, kHeaderSize>(header.data(), kHeaderSize));
}

Bytes Payload(const CallRequest &request) {
    return EncodeCall(request);
}

// A well-formed payload with its last `count` bytes cut off, or `extra` bytes added.
Bytes Cut(Bytes bytes, size_t count) {
    // The count must not exceed the size, or the unsigned subtraction wraps round to a huge one.
    bytes.resize(bytes.size() - count);
    return bytes;
}
Bytes Grown(Bytes bytes, size_t extra) {
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

// Encodes to 5 + 12 + 1 = 18 bytes and expects a reply of 9 + 1 = 10. Messages in the table below
// rest on both figures.
const CallRequest kRead = Request(Operation::ReadMemory, {0x101, 0x8006, 1}, {0x80});

const std::vector<Malformed> &MalformedCases() {
    static const std::vector<Malformed> cases = {
        {"OversizedLength", [] { DecodeHeaderOf(Header(kMaxPayload + 1, 0x03)); },
         "frame of 513 bytes exceeds 512"},
        {"LargestLength", [] { DecodeHeaderOf(Header(0xFFFF, 0x04)); },
         "frame of 65535 bytes exceeds 512"},
        {"UnknownType", [] { DecodeHeaderOf(Header(0, 0x55)); }, "unknown frame type 0x55"},
        {"TypeZero", [] { DecodeHeaderOf(Header(0, 0x00)); }, "unknown frame type 0x00"},
        {"ShortHello",
         [] {
             DecodeHello(Bytes{'K', 'B', 'R', 'G', 1});
         },
         "Hello frame too short: 5 bytes"},
        {"LongHello", [] { DecodeHello(Grown(EncodeHello({}), 1)); },
         "Hello frame too long: 7 bytes"},
        {"WrongMagic",
         [] {
             // The size is right and only the fourth byte is wrong, so the length check passes and
             // the magic is what gets refused.
             DecodeHello(Bytes{'K', 'B', 'R', 'X', 1, 0});
         },
         "Hello without the bridge's magic"},
        {"ShortWelcome",
         [] {
             DecodeWelcome(Bytes{1, 0});
         },
         "Welcome frame too short: 2 bytes"},
        {"WelcomeUnknownFlag",
         [] {
             DecodeWelcome(Bytes{1, 0, 0x02});
         },
         "Welcome with unknown flags 0x02"},
        {"EmptyCall", [] { DecodeCall(Bytes{}); }, "Call frame too short: 0 bytes"},
        {"UnknownOperation",
         [] {
             // Four tick bytes, then an operation number just past the twelve in use.
             DecodeCall(Bytes{0, 0, 0, 0, 13});
         },
         "unknown operation 0x0D"},
        {"OperationZero",
         [] {
             DecodeCall(Bytes{0, 0, 0, 0, 0});
         },
         "unknown operation 0x00"},
        {"CallMissingAnArgument",
         [] { DecodeCall(Cut(Payload(Request(Operation::PrepareRead, {1})), 1)); },
         "Call frame too short: 8 bytes"},
        {"CallWithTrailingBytes",
         [] { DecodeCall(Grown(Payload(Request(Operation::PrepareRead, {1})), 2)); },
         "Call frame too long: 11 bytes"},
        {"ReadWithoutItsPreset", [] { DecodeCall(Cut(Payload(kRead), 1)); },
         "Call frame too short: 17 bytes"},
        {"TransferOverTheBound",
         [] {
             Bytes payload = Payload(Request(Operation::ReadMemory, {0x101, 0, 0}));
             // The length is the third argument, at offset 5 + 4 + 4 = 13. It is patched after
             // encoding because EncodeCall would refuse 257 without matching bytes. The expected
             // message also shows that the bound is checked before the missing data.
             payload[13] = 0x01; // length 257
             payload[14] = 0x01;
             DecodeCall(payload);
         },
         "ReadMemory of 257 bytes exceeds 256"},
        {"EncodeWriteWithTooFewBytes",
         [] {
             EncodeCall(Request(Operation::WriteMemory, {0x101, 0x8007, 2}, {1}));
         },
         "WriteMemory with 1 bytes for length 2"},
        {"EncodePlainCallWithBytes",
         [] { EncodeCall(Request(Operation::PrepareRead, {0x101}, {1})); },
         "PrepareRead with 1 bytes for length 0"},
        {"ReplyWithoutTheReadBytes",
         [] {
             DecodeReply(EncodeReply({1, 1, {}}), kRead);
         },
         "Reply of 9 bytes to ReadMemory, expected 10"},
        {"ReplyWithBytesToAWrite",
         [] {
             DecodeReply(EncodeReply({1, 1, {7}}),
                         Request(Operation::WriteMemory, {0x101, 0x8007, 1}, {1}));
         },
         "Reply of 10 bytes to WriteMemory, expected 9"},
        {"ShortReply",
         [] {
             DecodeReply(Bytes{1, 2, 3}, Request(Operation::OpenAdapter, {0xFFFF}));
         },
         "Reply of 3 bytes to OpenAdapter, expected 9"},
        {"ReplyWithUnknownFlags",
         [] {
             // Nine bytes is the right size for this operation, so decoding gets as far as the
             // flags.
             DecodeReply(Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0x02},
                         Request(Operation::OpenAdapter, {0xFFFF}));
         },
         "Reply with unknown flags 0x02"},
        {"ErrorUnknownCode",
         [] {
             DecodeError(Bytes{9, 'x'});
         },
         "Error frame with unknown code 0x09"},
        {"EmptyError", [] { DecodeError(Bytes{}); }, "Error frame too short: 0 bytes"},
        {"ErrorTextOverTheBound",
         [] {
             // One code byte and 201 characters of text. EncodeError cannot produce this, since it
             // cuts the text to 200.
             Bytes payload(1 + kMaxText + 1, 'x');
             payload[0] = 1;
             DecodeError(payload);
         },
         "Error text of 201 bytes exceeds 200"},
        {"EncodeOversizedFrame", [] { EncodeFrame(FrameType::Call, Bytes(kMaxPayload + 1)); },
         "frame of 513 bytes exceeds 512"},
    };
    return cases;
}

// The generator replaces the index with the case's name, as in
// Frames/MalformedTest.IsRefusedWithAClearMessage/TypeZero.
INSTANTIATE_TEST_SUITE_P(Frames, MalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace kestran::bridge
