/*
 * Turns each adapter call into one Call frame to a child process and waits for the frame that
 * answers it. The public calls go through Plain, Read, Write or straight to Exchange, which does
 * the framing, the deadline and the failure handling. A non-null transport_ is what being
 * connected means here: Lose drops it, and from then on Exchange gives up at once. Greet runs
 * inside the constructor, so its outcome is already in status_ before an observer can be set.
 */
#include "bridge/client/BridgeAdapterLibrary.h"

#include "bridge/FrameIo.h"

#include <algorithm>

namespace kestran::bridge {

namespace {

// How long a bridge that has closed its output, or refused us, may take to exit by itself.
constexpr uint32_t kExitGraceMs = 1000;

constexpr std::string_view kLost = "bridge lost";
constexpr std::string_view kRefused = "bridge refused";

// How far `later` is ahead of `earlier` on a wrapping millisecond clock; 0 when behind.
uint32_t Ahead(uint32_t later, uint32_t earlier) {
    // The subtraction wraps, so a clock passing zero does no harm: later 5 and earlier 0xFFFFFFFB
    // give 10. When `later` is behind, as 3 is behind 5, the difference is 0xFFFFFFFE, and the
    // half-range test makes it 0 instead of a sleep of weeks.
    const uint32_t ahead = later - earlier;
    return ahead < 0x80000000u ? ahead : 0;
}

} // namespace

std::unique_ptr<BridgeAdapterLibrary> BridgeAdapterLibrary::Start(const BridgeLaunch &launch) {
    ChildStart started =
        ChildProcess::Start({launch.executable, launch.arguments, launch.errorLog});
    if (!started.process) {
        const std::string text =
            started.notFound ? "Adapter: bridge not found (" + launch.executable.string() + ")"
                             : "Adapter: bridge did not start (" + started.failure + ")";
        // make_unique cannot reach the private constructor. The object has neither process nor
        // transport, so its calls fail without waiting for anything.
        return std::unique_ptr<BridgeAdapterLibrary>(
            new BridgeAdapterLibrary(launch.settings, text));
    }
    // The transport moves out of the child object so that Lose can close the pipes while the
    // process is still there to be waited for.
    std::unique_ptr<Transport> transport = started.process->TakeTransport();
    return std::make_unique<BridgeAdapterLibrary>(std::move(transport), std::move(started.process),
                                                  launch.settings);
}

BridgeAdapterLibrary::BridgeAdapterLibrary(const BridgeSettings &settings, std::string statusText)
    : settings_(settings), status_{false, std::move(statusText)} {}

// `transport` must not be null, since Greet uses it at once; `process` may be. A failed greeting
// still leaves a usable object, with transport_ empty and the reason in status_.
BridgeAdapterLibrary::BridgeAdapterLibrary(std::unique_ptr<Transport> transport,
                                           std::unique_ptr<ChildProcess> process,
                                           const BridgeSettings &settings)
    : settings_(settings), process_(std::move(process)), transport_(std::move(transport)) {
    Greet();
}

// Members go in reverse order of declaration: the transport closes first, then the process object
// waits for the child to exit and kills it if it does not.
BridgeAdapterLibrary::~BridgeAdapterLibrary() = default;

// The observer is not called with the present status; a caller that wants it asks Status().
void BridgeAdapterLibrary::SetStatusObserver(std::function<void(const BridgeStatus &)> observer) {
    observer_ = std::move(observer);
}

void BridgeAdapterLibrary::SetStatus(BridgeStatus status) {
    // An equal status is dropped, so the observer hears of changes only.
    if (status == status_)
        return;
    // Stored before the observer runs, so Status() called from inside it already gives the new
    // value.
    status_ = std::move(status);
    if (observer_)
        observer_(status_);
}

// The transport goes first: a child waiting for input then sees it end and can exit within the
// grace time. Callers must not touch transport_ afterwards. process_ stays, with its end noted,
// until this object is destroyed.
void BridgeAdapterLibrary::Lose(std::string_view what, std::string why, Parting parting) {
    transport_.reset();
    std::string ended = "its output closed";
    if (process_) {
        // A leaving child that outstays the grace time gives nothing here and is killed like a
        // stuck one.
        const std::optional<std::string> exit =
            parting == Parting::Leaving ? process_->WaitForExit(kExitGraceMs) : std::nullopt;
        ended = exit ? *exit : process_->Kill();
    }
    SetStatus({false, "Adapter: " + std::string(what) + " (" + (why.empty() ? ended : why) + ")"});
}

// Only a timeout counts as stuck. For any other status the reason is left empty, so that Lose
// fills in how the process ended, as in "bridge lost (signal 11)".
void BridgeAdapterLibrary::LoseOn(std::string_view what, IoStatus status, uint32_t timeoutMs) {
    if (status == IoStatus::TimedOut)
        Lose(what, "no answer within " + std::to_string(timeoutMs) + " ms", Parting::Stuck);
    else
        Lose(what, "", Parting::Leaving);
}

void BridgeAdapterLibrary::Greet() {
    constexpr std::string_view kFailed = "bridge did not start";
    // One deadline covers both the Hello and its answer, so the two together cannot take the start
    // timeout twice.
    const Deadline deadline = Deadline::In(settings_.startTimeoutMs);
    // A bridge that refuses us may have said so and gone before reading the Hello: its
    // answer is read even when the Hello could not be sent.
    WriteFrame(*transport_, FrameType::Hello, EncodeHello({}), deadline);
    try {
        const ReceivedFrame answer = ReadFrame(*transport_, deadline);
        if (answer.status != IoStatus::Done)
            return LoseOn(kFailed, answer.status, settings_.startTimeoutMs);
        if (answer.frame.type == FrameType::Error)
            return Lose(kRefused, DecodeError(answer.frame.payload).text, Parting::Leaving);
        // Thrown rather than handled here, so that a wrong frame and an undecodable one end in the
        // same handler.
        if (answer.frame.type != FrameType::Welcome)
            throw ProtocolError("expected a Welcome frame, got a " +
                                std::string(FrameTypeName(answer.frame.type)) + " frame");
        const Welcome welcome = DecodeWelcome(answer.frame.payload);
        // The versions must be equal; a newer bridge is turned away like an older one. It has not
        // said that it is leaving, so it is killed without a grace time.
        if (welcome.version != kVersion)
            return Lose(kRefused,
                        "it speaks protocol version " + std::to_string(welcome.version) + ", not " +
                            std::to_string(kVersion),
                        Parting::Stuck);
        followsClock_ = welcome.followsClientClock;
        SetStatus({true, "Adapter: " + welcome.description + " (bridge)"});
    } catch (const ProtocolError &error) {
        Lose(kFailed, std::string("malformed answer: ") + error.what(), Parting::Stuck);
    }
}

std::optional<CallReply> BridgeAdapterLibrary::Exchange(Operation operation,
                                                        std::initializer_list<uint32_t> arguments,
                                                        std::vector<uint8_t> bytes) {
    // Failed until a reply says otherwise.
    lastCallFailed_ = true;
    // Never started, refused or lost: nothing here starts the bridge again, so this state lasts as
    // long as the object.
    if (!transport_)
        return std::nullopt;
    CallRequest request;
    request.clientTick = settings_.clock != nullptr ? settings_.clock->Tick() : 0;
    request.operation = operation;
    // The list must fit into request.arguments, as the copy does not check. The longest one, from
    // SwireCommand, has six values.
    std::copy(arguments.begin(), arguments.end(), request.arguments.begin());
    request.bytes = std::move(bytes);

    // Sending and answering share this one deadline, set anew for each call.
    const Deadline deadline = Deadline::In(settings_.callTimeoutMs);
    const auto fail = [&](IoStatus status) {
        LoseOn(kLost, status, settings_.callTimeoutMs);
        return std::nullopt;
    };
    // Unlike in Greet, nothing is read after a failed send; the bridge is lost right away.
    if (const IoStatus sent =
            WriteFrame(*transport_, FrameType::Call, EncodeCall(request), deadline);
        sent != IoStatus::Done)
        return fail(sent);
    CallReply reply;
    try {
        const ReceivedFrame answer = ReadFrame(*transport_, deadline);
        if (answer.status != IoStatus::Done)
            return fail(answer.status);
        // An Error frame ends the whole connection. A call that merely failed comes back as a
        // Reply with `failed` set, and the bridge stays.
        if (answer.frame.type == FrameType::Error) {
            Lose(kLost, DecodeError(answer.frame.payload).text, Parting::Leaving);
            return std::nullopt;
        }
        if (answer.frame.type != FrameType::Reply)
            throw ProtocolError("expected a Reply frame, got a " +
                                std::string(FrameTypeName(answer.frame.type)) + " frame");
        reply = DecodeReply(answer.frame.payload, request);
    } catch (const ProtocolError &error) {
        Lose(kLost, std::string("malformed reply: ") + error.what(), Parting::Stuck);
        return std::nullopt;
    }
    // Moves our clock up to the bench's: with ours at 100 and benchTick at 130 it sleeps 30 ms,
    // with ours at 140 it does not sleep.
    if (followsClock_ && settings_.clock != nullptr)
        if (const uint32_t cost = Ahead(reply.benchTick, settings_.clock->Tick()))
            settings_.clock->Sleep(cost);
    // Reached only with a decoded reply; the earlier returns leave the flag true.
    lastCallFailed_ = reply.failed;
    return reply;
}

// Sets the flag itself because Exchange is not reached. The bridge stays connected and the next
// call can succeed.
int32_t BridgeAdapterLibrary::Refuse() {
    lastCallFailed_ = true;
    return 0;
}

// Returns 0 when there was no reply, but a reply may carry 0 too; LastCallFailed tells them apart.
// The result keeps its bits, so 0xFFFFFFFF comes out as -1.
int32_t BridgeAdapterLibrary::Plain(Operation operation,
                                    std::initializer_list<uint32_t> arguments) {
    const std::optional<CallReply> reply = Exchange(operation, arguments);
    return reply ? static_cast<int32_t>(reply->result) : 0;
}

int32_t BridgeAdapterLibrary::Read(Operation operation, std::initializer_list<uint32_t> arguments,
                                   uint8_t *buffer, uint32_t length) {
    // Exactly kMaxTransfer bytes still pass, and so does a length of 0 with a buffer.
    if (buffer == nullptr || length > kMaxTransfer)
        return Refuse();
    // The buffer's present content travels with the request, so all `length` bytes must be
    // readable before the call.
    const std::optional<CallReply> reply =
        Exchange(operation, arguments, std::vector<uint8_t>(buffer, buffer + length));
    // The caller's buffer is left as it was.
    if (!reply)
        return 0;
    // The reply's size decides how much is copied, so a reply must not carry more bytes than
    // `length`.
    std::copy(reply->bytes.begin(), reply->bytes.end(), buffer);
    return static_cast<int32_t>(reply->result);
}

// Same test and same payload as Read, but bytes in the reply are ignored.
int32_t BridgeAdapterLibrary::Write(Operation operation, std::initializer_list<uint32_t> arguments,
                                    const uint8_t *buffer, uint32_t length) {
    if (buffer == nullptr || length > kMaxTransfer)
        return Refuse();
    const std::optional<CallReply> reply =
        Exchange(operation, arguments, std::vector<uint8_t>(buffer, buffer + length));
    return reply ? static_cast<int32_t>(reply->result) : 0;
}

link::Handle BridgeAdapterLibrary::OpenAdapter(uint32_t index) {
    const std::optional<CallReply> reply = Exchange(Operation::OpenAdapter, {index});
    return reply ? reply->result : 0;
}

link::Handle BridgeAdapterLibrary::OpenUsbTarget(uint32_t index) {
    const std::optional<CallReply> reply = Exchange(Operation::OpenUsbTarget, {index});
    return reply ? reply->result : 0;
}

int32_t BridgeAdapterLibrary::ReadMemory(link::Handle handle, uint32_t address, uint32_t length,
                                         uint8_t *buffer) {
    return Read(Operation::ReadMemory, {handle, address, length}, buffer, length);
}

int32_t BridgeAdapterLibrary::WriteMemory(link::Handle handle, uint32_t address, uint32_t length,
                                          const uint8_t *buffer) {
    return Write(Operation::WriteMemory, {handle, address, length}, buffer, length);
}

int32_t BridgeAdapterLibrary::EraseFlashSector(link::Handle handle, uint32_t address) {
    return Plain(Operation::EraseFlashSector, {handle, address});
}

// The buffer comes before the length here, unlike in ReadMemory; the request has handle, address,
// length in both.
int32_t BridgeAdapterLibrary::ReadFlash(link::Handle handle, uint32_t address, uint8_t *buffer,
                                        uint32_t length) {
    return Read(Operation::ReadFlash, {handle, address, length}, buffer, length);
}

int32_t BridgeAdapterLibrary::WriteFlash(link::Handle handle, uint32_t address,
                                         const uint8_t *buffer, uint32_t length) {
    return Write(Operation::WriteFlash, {handle, address, length}, buffer, length);
}

int32_t BridgeAdapterLibrary::WriteRegister(link::Handle handle, uint32_t address,
                                            const uint8_t *buffer, uint32_t length,
                                            uint32_t space) {
    return Write(Operation::WriteRegister, {handle, address, length, space}, buffer, length);
}

int32_t BridgeAdapterLibrary::ReadRegister(link::Handle handle, uint32_t address, uint8_t *buffer,
                                           uint32_t length, uint32_t space) {
    return Read(Operation::ReadRegister, {handle, address, length, space}, buffer, length);
}

int32_t BridgeAdapterLibrary::SwireCommand(link::Handle handle, uint32_t address, uint32_t count,
                                           uint32_t command, uint32_t reserved1,
                                           uint32_t reserved2) {
    return Plain(Operation::SwireCommand, {handle, address, count, command, reserved1, reserved2});
}

int32_t BridgeAdapterLibrary::SetSwireMode(uint32_t mode) {
    return Plain(Operation::SetSwireMode, {mode});
}

int32_t BridgeAdapterLibrary::PrepareRead(link::Handle handle) {
    return Plain(Operation::PrepareRead, {handle});
}

// False until the first call, even when the bridge never started: the greeting does not touch the
// flag.
bool BridgeAdapterLibrary::LastCallFailed() const {
    return lastCallFailed_;
}

} // namespace kestran::bridge
