// Client and server over an in-process pipe pair: calls reach the served library with their
// arguments and bring back exactly what it left in the buffer; the client keeps time with a
// bench that follows its clock; and a server that answers out of protocol, says nothing or
// goes away leaves a client that finds nothing and says why.

#include "bridge/FrameIo.h"
#include "bridge/PipeTransport.h"
#include "bridge/Server.h"
#include "bridge/client/BridgeAdapterLibrary.h"
#include "sim/SimulatedBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace kestran::bridge {
namespace {

using bridge::BridgeAdapterLibrary;
using bridge::BridgeSettings;
using bridge::BridgeStatus;
using Bytes = std::vector<uint8_t>;

// The handle the simulated bench returns for `kAdapterIndex`, as the first test checks. Servers
// scripted by the tests ignore its value.
constexpr link::Handle kEvk = 0x101;
// The two-byte reads also cover the address after this one, so tests that use them fill both.
constexpr uint32_t kSlot = 0x8009;

// One side of the pair served from a thread by `serve`; the client on the other side.
class Session {
public:
    // The server thread starts before the client is built, since the client needs an answer to its
    // Hello and tests read its status right after construction. The thread's callable owns the
    // server's end of the pair, so that end closes once `serve` has returned, which is how the
    // "Gone" cases come about.
    Session(std::function<void(Transport &)> serve, BridgeSettings settings = {}) {
        auto [clientEnd, serverEnd] = PipeTransport::CreatePair();
        server_ = std::thread(
            [serve = std::move(serve), transport = std::move(serverEnd)] { serve(*transport); });
        client = std::make_unique<BridgeAdapterLibrary>(std::move(clientEnd), nullptr, settings);
    }
    // The client must go first: closing its end is what makes a server waiting in a read return.
    // Joining before that would wait forever.
    ~Session() {
        client.reset();
        server_.join();
    }

    std::unique_ptr<BridgeAdapterLibrary> client;

private:
    std::thread server_;
};

// A simulated bench served as kestran-bridge serves it.
struct ServedBench {
    // Holds everything the server thread works on, so it has to be declared before the Session
    // that uses it and thus outlive it.
    explicit ServedBench(bool follows) : follows(follows) {}
    // The returned function captures `this` and stores how the session ended. `end` is written on
    // the server thread, so tests read it only after that thread has been joined.
    std::function<void(Transport &)> Server() {
        return [this](Transport &transport) {
            end = Serve(transport, {bench, "simulated bench", clock, follows}).end;
        };
    }

    bool follows;
    platform::ManualClock clock;
    // Built from `clock`, so it must stay declared after it.
    sim::SimulatedBench bench{clock};
    // Starts as a failure, so that a session which never reached its end can't pass for one closed
    // in order.
    SessionEnd end = SessionEnd::TransportFailed;
};

TEST(PipeSessionTest, CallsReachTheServedLibraryWithTheirArguments) {
    ServedBench served(false);
    Session session(served.Server());
    BridgeAdapterLibrary &client = *session.client;
    EXPECT_EQ(client.Status(), (BridgeStatus{true, "Adapter: simulated bench (bridge)"}));

    EXPECT_EQ(client.OpenAdapter(link::kAdapterIndex), kEvk);
    EXPECT_EQ(client.OpenUsbTarget(7), 0u);
    const uint8_t written = 0x42;
    EXPECT_EQ(client.WriteMemory(kEvk, kSlot, 1, &written), 1);
    uint8_t read = 0;
    EXPECT_EQ(client.ReadMemory(kEvk, kSlot, 1, &read), 1);
    EXPECT_EQ(read, 0x42);
    client.SwireCommand(kEvk, 0xB3, 1, 0xF00, 0, 0);
    client.SetSwireMode(5);

    const std::vector<sim::Call> &calls = served.bench.Journal().Calls();
    // One entry for each client call, in order: 0 OpenAdapter, 1 OpenUsbTarget, 2 the write, 3 the
    // read, 4 the Swire command and 5 the mode. The indices below depend on that order.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1].value, 7u);
    EXPECT_EQ(calls[2].op, sim::Op::WriteMemory);
    EXPECT_EQ(calls[2].address, kSlot);
    EXPECT_EQ(calls[2].data, Bytes{0x42});
    EXPECT_EQ(calls[4].op, sim::Op::SwireCommand);
    EXPECT_EQ(calls[4].address, 0xB3u);
    EXPECT_EQ(calls[4].value, 0xF00u);
    EXPECT_EQ(served.bench.BusMode(), 5u);
}

// Makes the same read on a served bench and on an identical in-process one, and compares result,
// buffer and failure flag. The expected values come from the local bench rather than from
// constants.
TEST(PipeSessionTest, ReadsBringBackWhatTheLibraryLeftInTheBuffer) {
    struct Case {
        std::string name;
        // Takes the common interface, so that one lambda can run against both the simulated bench
        // and the bridge client.
        std::function<int32_t(link::AdapterLibrary &, uint8_t *)> read;
    };
    const std::vector<Case> cases = {
        {"ReadMemory", [](auto &a, uint8_t *b) { return a.ReadMemory(kEvk, kSlot, 2, b); }},
        {"ReadFlash", [](auto &a, uint8_t *b) { return a.ReadFlash(kEvk, 0x1000, b, 2); }},
        {"ReadRegister", [](auto &a, uint8_t *b) { return a.ReadRegister(kEvk, 0xB2, b, 2, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool delivers : {true, false}) {
            // A fresh bench for each case, fully prepared before the Session exists, because from
            // then on the server thread uses it.
            ServedBench served(false);
            served.bench.Poke(sim::Target::SwireDut, kSlot, 0x11);
            served.bench.Poke(sim::Target::SwireDut, kSlot + 1, 0x22);
            served.bench.SetFlashByte(sim::Target::SwireDut, 0x1000, 0x11);
            served.bench.SetFlashByte(sim::Target::SwireDut, 0x1001, 0x22);
            served.bench.SetReadsDeliverNothing(!delivers);
            // What the same read leaves on the same bench in-process.
            platform::ManualClock clock;
            sim::SimulatedBench local(clock);
            local.Poke(sim::Target::SwireDut, kSlot, 0x11);
            local.Poke(sim::Target::SwireDut, kSlot + 1, 0x22);
            local.SetFlashByte(sim::Target::SwireDut, 0x1000, 0x11);
            local.SetFlashByte(sim::Target::SwireDut, 0x1001, 0x22);
            local.SetReadsDeliverNothing(!delivers);
            // Differs from the stored 0x11 and 0x22 in both bytes, so an untouched buffer can't be
            // mistaken for a delivered one.
            std::array<uint8_t, 2> expected = {0xA5, 0x5A};
            const int32_t expectedResult = c.read(local, expected.data());

            Session session(served.Server());
            std::array<uint8_t, 2> buffer = {0xA5, 0x5A};
            EXPECT_EQ(c.read(*session.client, buffer.data()), expectedResult);
            EXPECT_EQ(buffer, expected);
            // That the read failed comes back too, and only that: the bridge is not lost.
            EXPECT_EQ(session.client->LastCallFailed(), !delivers);
            EXPECT_EQ(local.LastCallFailed(), !delivers);
            EXPECT_TRUE(session.client->Status().connected);
            // Comparing the two benches alone would pass if both changed the buffer in the same
            // way, so the starting bytes are checked outright.
            if (!delivers) {
                EXPECT_EQ(buffer, (std::array<uint8_t, 2>{0xA5, 0x5A}));
            }
        }
    }
}

// A call carries the client's tick to the bench, and the reply brings back the bench's tick after
// the call. The first call is journalled at 1000, costs 1 and leaves the client at 1001. Advancing
// by 500 gives 1501, where the second call is journalled, and its cost leaves 1502.
TEST(PipeSessionTest, ABenchThatFollowsTheClientsClockKeepsInStepWithIt) {
    ServedBench served(true);
    served.bench.SetCallCost(1);
    platform::ManualClock clientClock(1000);
    Session session(served.Server(), {.clock = &clientClock});

    session.client->OpenAdapter(link::kAdapterIndex);
    EXPECT_EQ(clientClock.Tick(), 1001u); // the call's cost on the bench
    clientClock.Advance(500);
    session.client->PrepareRead(kEvk);

    const std::vector<sim::Call> &calls = served.bench.Journal().Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tick, 1000u);
    EXPECT_EQ(calls[1].tick, 1501u);
    EXPECT_EQ(clientClock.Tick(), 1502u);
}

// The bench starts at 40 and the client at 1000, far enough apart to show whose time is used. The
// first call runs at 40 and costs 1, so the second is journalled at 41, while the client's clock
// doesn't move.
TEST(PipeSessionTest, ABenchOnItsOwnClockLeavesTheClientsAlone) {
    ServedBench served(false);
    served.bench.SetCallCost(1);
    served.clock.Advance(40);
    platform::ManualClock clientClock(1000);
    Session session(served.Server(), {.clock = &clientClock});

    session.client->OpenAdapter(link::kAdapterIndex);
    session.client->OpenAdapter(link::kAdapterIndex);
    EXPECT_EQ(clientClock.Tick(), 1000u);
    EXPECT_EQ(served.bench.Journal().Calls().at(1).tick, 41u);
}

// A transfer one byte over the limit, or a null buffer with a length of one, returns 0 without
// being sent. The client stays connected, as nothing went wrong on the bridge.
TEST(PipeSessionTest, CallsTheProtocolCannotCarryNeverLeaveTheClient) {
    ServedBench served(false);
    Session session(served.Server());
    BridgeAdapterLibrary &client = *session.client;
    std::vector<uint8_t> big(kMaxTransfer + 1, 0xA5);
    EXPECT_EQ(client.ReadMemory(kEvk, kSlot, kMaxTransfer + 1, big.data()), 0);
    EXPECT_EQ(big, std::vector<uint8_t>(kMaxTransfer + 1, 0xA5));
    EXPECT_EQ(client.WriteFlash(kEvk, 0, big.data(), kMaxTransfer + 1), 0);
    EXPECT_EQ(client.ReadRegister(kEvk, 0xB2, nullptr, 1, 1), 0);
    EXPECT_EQ(client.WriteMemory(kEvk, kSlot, 1, nullptr), 0);
    EXPECT_TRUE(client.Status().connected);

    // Exactly the limit still passes. The buffer starts as zeros, so finding 0xFF throughout shows
    // that every byte was filled.
    std::vector<uint8_t> largest(kMaxTransfer, 0x00);
    EXPECT_EQ(client.ReadFlash(kEvk, 0, largest.data(), kMaxTransfer), 1);
    EXPECT_EQ(largest, std::vector<uint8_t>(kMaxTransfer, 0xFF)); // erased flash
    // Only the read of the largest size reached the bench; the four refused calls left no entry.
    EXPECT_EQ(served.bench.Journal().Calls().size(), 1u);
}

// The inner scope destroys the Session, which closes the client and joins the server, so `end` has
// its final value before it is checked.
TEST(PipeSessionTest, ClosingTheClientEndsTheSessionInOrder) {
    ServedBench served(false);
    {
        Session session(served.Server());
        session.client->OpenAdapter(link::kAdapterIndex);
    }
    EXPECT_EQ(served.end, SessionEnd::ClientClosed);
}

// ---- A server that misbehaves

void SendFrame(Transport &transport, FrameType type, const Bytes &payload) {
    WriteFrame(transport, type, payload, Deadline::Never());
}

// Plays the server's half of a good start. The Hello has to be read here, or the next ReadFrame
// would return it in place of the first call.
void Welcome(Transport &transport) {
    ReadFrame(transport, Deadline::Never());
    SendFrame(transport, FrameType::Welcome, EncodeWelcome({kVersion, false, "fake"}));
}

// Waits until the client has gone.
void Linger(Transport &transport) {
    // Frames that arrive are dropped, and the loop ends on the first read that isn't Done.
    // Meanwhile the server's end stays open, so the client meets silence and not a closed pipe.
    while (ReadFrame(transport, Deadline::Never()).status == IoStatus::Done) {
    }
}

// Timeouts: short where the test waits for one, the default where an answer is due, so
// that a busy machine cannot turn a prompt answer into a late one.
constexpr uint32_t kShortTimeoutMs = 100;

// One way for a server to fail after a good greeting, with the status text the client must then
// give. Only the cases that wait for a timeout shorten it.
struct Misbehaviour {
    std::string name;
    std::function<void(Transport &)> answerFirstCall; // after the Call frame was read
    std::string status;
    uint32_t callTimeoutMs = bridge::kDefaultCallTimeoutMs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Misbehaviour &c, std::ostream *out) {
    *out << c.name;
}

const std::vector<Misbehaviour> &Misbehaviours() {
    static const std::vector<Misbehaviour> cases = {
        {"UnknownFrameType",
         [](Transport &t) {
             // A frame starts with a two-byte length, low byte first, and then its type. This one
             // has length 0 and the unknown type 0x55.
             t.Write(Bytes{0, 0, 0x55}, Deadline::Never());
         },
         "Adapter: bridge lost (malformed reply: unknown frame type 0x55)"},
        {"OversizedLength",
         [](Transport &t) {
             // Length 0xFFFF is 65535 and no payload follows, so the client has to refuse it from
             // the header alone.
             t.Write(Bytes{0xFF, 0xFF, 0x04}, Deadline::Never());
         },
         "Adapter: bridge lost (malformed reply: frame of 65535 bytes exceeds 512)"},
        {"ReplyOfTheWrongSize", [](Transport &t) { SendFrame(t, FrameType::Reply, Bytes(8, 0)); },
         "Adapter: bridge lost (malformed reply: Reply of 8 bytes to ReadMemory, expected 10)"},
        {"WelcomeInsteadOfReply",
         [](Transport &t) { SendFrame(t, FrameType::Welcome, EncodeWelcome({})); },
         "Adapter: bridge lost (malformed reply: expected a Reply frame, got a Welcome frame)"},
        {"ErrorFrame",
         [](Transport &t) {
             // The error's text becomes the reason in the status, where the other malformed
             // answers get a reason worded by the client.
             SendFrame(t, FrameType::Error, EncodeError({ErrorCode::Malformed, "bad call"}));
         },
         "Adapter: bridge lost (bad call)"},
        {"HalfAFrameThenSilence",
         [](Transport &t) {
             // The header announces 9 bytes and one is sent. Lingering afterwards keeps the pipe
             // open, so the client runs into its timeout in the middle of a frame rather than into
             // a closed stream.
             t.Write(Bytes{9, 0, 0x04, 1}, Deadline::Never());
             Linger(t);
         },
         "Adapter: bridge lost (no answer within 100 ms)", kShortTimeoutMs},
        {"Silence", Linger, "Adapter: bridge lost (no answer within 100 ms)", kShortTimeoutMs},
        {"Gone", [](Transport &) {}, "Adapter: bridge lost (its output closed)"},
    };
    return cases;
}

class MisbehavingServerTest : public ::testing::TestWithParam<Misbehaviour> {};

// The first call meets the misbehaviour and loses the bridge. Later calls of several kinds must
// then fail at once with 0, leave the caller's bytes alone and keep the first reason as the
// status.
TEST_P(MisbehavingServerTest, TheClientFindsNothingFromThenOnAndSaysWhy) {
    const Misbehaviour &c = GetParam();
    Session session(
        [&c](Transport &t) {
            Welcome(t);
            // Consumes the first call, so that the misbehaviour comes as the answer to it.
            ReadFrame(t, Deadline::Never());
            c.answerFirstCall(t);
        },
        {.callTimeoutMs = c.callTimeoutMs});
    BridgeAdapterLibrary &client = *session.client;
    std::vector<BridgeStatus> told;
    // Set once the session is up, so the greeting isn't reported here. The last check then expects
    // exactly one report, however many calls fail after the loss.
    client.SetStatusObserver([&](const BridgeStatus &status) { told.push_back(status); });

    // A read that fails must not alter this byte, so a caller that polls it doesn't take a lost
    // bridge for a value read.
    uint8_t busy = 0x80;
    EXPECT_EQ(client.ReadMemory(kEvk, 0x8006, 1, &busy), 0);
    EXPECT_EQ(busy, 0x80);
    EXPECT_TRUE(client.LastCallFailed());
    const BridgeStatus lost{false, c.status};
    EXPECT_EQ(client.Status(), lost);

    EXPECT_EQ(client.OpenAdapter(link::kAdapterIndex), 0u);
    EXPECT_EQ(client.OpenUsbTarget(link::kPerTxIndex), 0u);
    uint8_t echo = 0xEF;
    EXPECT_EQ(client.ReadRegister(kEvk, 0xB2, &echo, 1, 4), 0);
    EXPECT_EQ(echo, 0xEF);
    EXPECT_EQ(client.WriteMemory(kEvk, 0x8006, 1, &echo), 0);
    // Every call from the loss on has failed, a write and one without a result too.
    EXPECT_TRUE(client.LastCallFailed());
    EXPECT_EQ(client.SetSwireMode(3), 0);
    EXPECT_TRUE(client.LastCallFailed());
    EXPECT_EQ(told, std::vector<BridgeStatus>{lost});
}

INSTANTIATE_TEST_SUITE_P(Replies, MisbehavingServerTest, ::testing::ValuesIn(Misbehaviours()),
                         [](const auto &info) { return info.param.name; });

// One wrong answer to the Hello. These end in "refused" or "did not start", whereas a failure
// after a good greeting ends in "lost".
struct BadGreeting {
    std::string name;
    std::function<void(Transport &)> answerHello; // after the Hello was read
    std::string status;
    uint32_t startTimeoutMs = bridge::kDefaultStartTimeoutMs;
};

void PrintTo(const BadGreeting &c, std::ostream *out) {
    *out << c.name;
}

class BadGreetingTest : public ::testing::TestWithParam<BadGreeting> {};

// A failed greeting still gives a usable client object: it has a status that says why, and opening
// an adapter on it returns 0.
TEST_P(BadGreetingTest, LeavesAClientThatNeverConnected) {
    const BadGreeting &c = GetParam();
    Session session(
        [&c](Transport &t) {
            ReadFrame(t, Deadline::Never());
            c.answerHello(t);
        },
        {.startTimeoutMs = c.startTimeoutMs});
    EXPECT_EQ(session.client->Status(), (BridgeStatus{false, c.status}));
    EXPECT_EQ(session.client->OpenAdapter(link::kAdapterIndex), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Greetings, BadGreetingTest,
    ::testing::Values(
        BadGreeting{"NewerVersion",
                    [](Transport &t) {
                        // The frame is well formed and the server stays, so the version number
                        // alone, 3 against 2, is the ground for refusal.
                        SendFrame(t, FrameType::Welcome, EncodeWelcome({3, false, "future"}));
                        Linger(t);
                    },
                    "Adapter: bridge refused (it speaks protocol version 3, not 2)"},
        BadGreeting{"NothingToServe",
                    [](Transport &t) {
                        // An Error in place of the Welcome is a valid answer, so it counts as a
                        // refusal with the server's own text and not as a malformed start.
                        SendFrame(t, FrameType::Error, EncodeError({ErrorCode::NoBench, "no DLL"}));
                    },
                    "Adapter: bridge refused (no DLL)"},
        BadGreeting{"ReplyInsteadOfWelcome",
                    [](Transport &t) {
                        SendFrame(t, FrameType::Reply, Bytes(8, 0));
                        Linger(t);
                    },
                    "Adapter: bridge did not start (malformed answer: expected a Welcome frame, "
                    "got a Reply frame)"},
        BadGreeting{"Silence", Linger, "Adapter: bridge did not start (no answer within 100 ms)",
                    kShortTimeoutMs},
        BadGreeting{"Gone", [](Transport &) {},
                    "Adapter: bridge did not start (its output closed)"}),
    [](const auto &info) { return info.param.name; });

// ---- A client that misbehaves

struct BadRequest {
    std::string name;
    // Written as raw bytes, so that a case can break the framing too. The oversized one sends
    // 0x58, 0x02 as its length, which is 0x0258 or 600, over the limit of 512.
    std::vector<Bytes> frames; // sent in order, each as one write
    ErrorReport error;
};

void PrintTo(const BadRequest &c, std::ostream *out) {
    *out << c.name;
}

Bytes Framed(FrameType type, const Bytes &payload) {
    return EncodeFrame(type, payload);
}

// A default Hello carries the version the server accepts, so cases that start with it get past the
// greeting and fail on the frame after it.
const Bytes kHello = Framed(FrameType::Hello, EncodeHello({}));

Bytes Concatenated(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class BadRequestTest : public ::testing::TestWithParam<BadRequest> {};

// Speaks to the server through a bare transport, because the real client wouldn't send such
// frames. The server must answer with one Error, end the session as a broken protocol and pass
// nothing on to the bench.
TEST_P(BadRequestTest, GetsAnErrorAndEndsTheSession) {
    const BadRequest &c = GetParam();
    ServedBench served(false);
    auto [clientEnd, serverEnd] = PipeTransport::CreatePair();
    std::thread server([&served, &transport = *serverEnd] { served.Server()(transport); });
    for (const Bytes &frame : c.frames)
        clientEnd->Write(frame, Deadline::Never());

    ReceivedFrame answer = ReadFrame(*clientEnd, Deadline::In(5000));
    // Cases that open with a good Hello are welcomed first. The Error is the frame after that,
    // while the others get it as the first answer.
    if (answer.frame.type == FrameType::Welcome)
        answer = ReadFrame(*clientEnd, Deadline::In(5000));
    // The client's end is still open here, so the server returned because of the bad frame and not
    // because the client went. The join also has to come before `end` and the journal are read.
    server.join();
    ASSERT_EQ(answer.status, IoStatus::Done);
    ASSERT_EQ(answer.frame.type, FrameType::Error);
    EXPECT_EQ(DecodeError(answer.frame.payload), c.error);
    EXPECT_EQ(served.end, SessionEnd::ProtocolBroken);
    EXPECT_TRUE(served.bench.Journal().Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BadRequestTest,
    ::testing::Values(
        BadRequest{"CallBeforeHello",
                   {Framed(FrameType::Call, EncodeCall({0, Operation::PrepareRead, {1}, {}}))},
                   {ErrorCode::Malformed, "expected a Hello frame, got a Call frame"}},
        BadRequest{
            "OlderVersion",
            {Framed(FrameType::Hello, EncodeHello({0}))},
            {ErrorCode::VersionMismatch, "the client speaks protocol version 0, this bridge 2"}},
        BadRequest{"WrongMagic",
                   {Framed(FrameType::Hello, Bytes{'H', 'T', 'T', 'P', 1, 0})},
                   {ErrorCode::Malformed, "Hello without the bridge's magic"}},
        BadRequest{"UnknownOperation",
                   {kHello, Framed(FrameType::Call, Bytes{0, 0, 0, 0, 0x40})},
                   {ErrorCode::Malformed, "unknown operation 0x40"}},
        BadRequest{"OversizedLength",
                   {kHello, Bytes{0x58, 0x02, 0x03}},
                   {ErrorCode::Malformed, "frame of 600 bytes exceeds 512"}},
        BadRequest{"ShortCall",
                   {kHello, Framed(FrameType::Call, Bytes{0, 0, 0, 0, 3, 1, 1})},
                   {ErrorCode::Malformed, "Call frame too short: 7 bytes"}},
        BadRequest{"WelcomeFromTheClient",
                   {kHello, Framed(FrameType::Welcome, EncodeWelcome({}))},
                   {ErrorCode::Malformed, "expected a Call frame, got a Welcome frame"}}),
    [](const auto &info) { return info.param.name; });

// A client that goes between frames ends the session in order; one whose stream ends inside a
// frame broke it.
TEST(PipeSessionTest, AStreamCutInTheMiddleOfAFrameIsABrokenSession) {
    const Bytes call = Framed(FrameType::Call, EncodeCall({0, Operation::PrepareRead, {1}, {}}));
    struct Case {
        std::string name;
        // A header is three bytes, so cutting the Hello at 2 falls inside its header and at 5
        // leaves two bytes of payload. A call cut at 3 has its whole header and no payload, which
        // still counts as cut, since the header promised more.
        Bytes sent; // then the client closes
        SessionEnd end;
        // Compared only when the session ends as TransportFailed.
        IoStatus status;
    } cases[] = {
        {"Nothing", {}, SessionEnd::ClientClosed, IoStatus::Done},
        {"AfterTheHello", kHello, SessionEnd::ClientClosed, IoStatus::Done},
        {"AfterACall", Concatenated({kHello, call}), SessionEnd::ClientClosed, IoStatus::Done},
        {"InTheHellosHeader", Bytes(kHello.begin(), kHello.begin() + 2),
         SessionEnd::TransportFailed, IoStatus::Cut},
        {"InTheHellosPayload", Bytes(kHello.begin(), kHello.begin() + 5),
         SessionEnd::TransportFailed, IoStatus::Cut},
        {"AfterTheHeaderOfACall", Concatenated({kHello, Bytes(call.begin(), call.begin() + 3)}),
         SessionEnd::TransportFailed, IoStatus::Cut},
        {"InACallsPayload", Concatenated({kHello, Bytes(call.begin(), call.end() - 1)}),
         SessionEnd::TransportFailed, IoStatus::Cut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock clock;
        sim::SimulatedBench bench{clock};
        // Two separate pipes instead of CreatePair(), so that the direction to the server can be
        // closed while the one back stays open.
        std::optional<Pipe> toServer = OpenPipe(false, false);
        std::optional<Pipe> fromServer = OpenPipe(false, false);
        ASSERT_TRUE(toServer && fromServer);
        PipeTransport server(toServer->readEnd, fromServer->writeEnd);
        {
            // Closes only the client's sending end: the answers still have a reader.
            PipeTransport sending(PipeEnd{}, toServer->writeEnd);
            // The first case sends nothing at all, and the server sees only the end of the stream.
            if (!c.sent.empty()) {
                ASSERT_EQ(sending.Write(c.sent, Deadline::Never()), IoStatus::Done);
            }
        }
        // Can run on the test's own thread: the few bytes already wait in the pipe and its writing
        // end is closed, so each read finds data or the end and none blocks.
        const SessionEnding ending = Serve(server, {bench, "simulated bench", clock});
        // No transport owns this end, so it is closed by hand. Closing it before Serve would make
        // the Welcome fail, and the session would end on a write instead of on the cut being
        // tested.
        CloseEnd(fromServer->readEnd);
        EXPECT_EQ(ending.end, c.end);
        if (c.end == SessionEnd::TransportFailed) {
            EXPECT_EQ(ending.status, c.status);
            // The failure has to come from reading the cut stream, not from sending an answer.
            EXPECT_FALSE(ending.writing);
        }
    }
}

} // namespace
} // namespace kestran::bridge
