#pragma once
// The adapter library served by kestran-bridge in another process: every call goes there
// as one request and comes back as one reply. A bridge that is missing, does not start,
// dies, stops answering or answers out of protocol is a bench with nothing attached: opens
// return 0, reads deliver nothing, writes do nothing, every call has failed (LastCallFailed),
// and Status() says what happened. It never reports a success it did not get.

#include "bridge/Protocol.h"
#include "bridge/Transport.h"
#include "bridge/client/ChildProcess.h"
#include "link/AdapterLibrary.h"
#include "platform/Clock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::bridge {

// No real adapter call comes near this (a USB transaction takes milliseconds, a flash
// sector erase well under a second), so a bridge silent this long is hung.
inline constexpr uint32_t kDefaultCallTimeoutMs = 5000;
// Starting the bridge and loading its library, an emulated one too.
inline constexpr uint32_t kDefaultStartTimeoutMs = 10000;

struct BridgeSettings {
    uint32_t callTimeoutMs = kDefaultCallTimeoutMs;
    uint32_t startTimeoutMs = kDefaultStartTimeoutMs;
    // The clock the commands run on. Its tick goes with every call; when the bridge's bench
    // follows the client's clock, this clock is moved on by what each call cost there.
    platform::Clock *clock = nullptr;
};

struct BridgeLaunch {
    std::filesystem::path executable;
    std::vector<std::string> arguments; // e.g. {"--simulated", "--chip-family", "1"}
    // The bridge's standard error (its trace, its complaints): this file, or ours.
    std::optional<std::filesystem::path> errorLog;
    BridgeSettings settings;
};

struct BridgeStatus {
    bool connected = false;
    // For the status bar, e.g. "Adapter: simulated bench (bridge)",
    // "Adapter: bridge not found (/opt/kestran/kestran-bridge)", "Adapter: bridge lost (signal
    // 11)".
    std::string text;
    bool operator==(const BridgeStatus &) const = default;
};

class BridgeAdapterLibrary final : public link::AdapterLibrary {
public:
    // Starts the bridge executable and greets it. Always returns an object: when the bridge
    // could not be reached, one whose Status() says why and whose calls find nothing.
    static std::unique_ptr<BridgeAdapterLibrary> Start(const BridgeLaunch &launch);
    // Greets a bridge at the other end of `transport`, served by `process` when there is
    // one (tests serve it from a thread).
    BridgeAdapterLibrary(std::unique_ptr<Transport> transport,
                         std::unique_ptr<ChildProcess> process, const BridgeSettings &settings);
    // Closes the bridge's input; it ends, or is killed, and is reaped.
    ~BridgeAdapterLibrary() override;

    // Like the calls, the status belongs to the one thread that makes them; the observer is
    // called on it with each new status, a copy to hand on to another thread.
    BridgeStatus Status() const { return status_; }
    void SetStatusObserver(std::function<void(const BridgeStatus &)> observer);

    link::Handle OpenAdapter(uint32_t index) override;
    link::Handle OpenUsbTarget(uint32_t index) override;
    // Calls without a buffer, or moving more than kMaxTransfer bytes, never leave this
    // process: they do nothing and deliver nothing.
    int32_t ReadMemory(link::Handle handle, uint32_t address, uint32_t length,
                       uint8_t *buffer) override;
    int32_t WriteMemory(link::Handle handle, uint32_t address, uint32_t length,
                        const uint8_t *buffer) override;
    int32_t EraseFlashSector(link::Handle handle, uint32_t address) override;
    int32_t ReadFlash(link::Handle handle, uint32_t address, uint8_t *buffer,
                      uint32_t length) override;
    int32_t WriteFlash(link::Handle handle, uint32_t address, const uint8_t *buffer,
                       uint32_t length) override;
    int32_t WriteRegister(link::Handle handle, uint32_t address, const uint8_t *buffer,
                          uint32_t length, uint32_t space) override;
    int32_t ReadRegister(link::Handle handle, uint32_t address, uint8_t *buffer, uint32_t length,
                         uint32_t space) override;
    int32_t SwireCommand(link::Handle handle, uint32_t address, uint32_t count, uint32_t command,
                         uint32_t reserved1, uint32_t reserved2) override;
    int32_t SetSwireMode(uint32_t mode) override;
    int32_t PrepareRead(link::Handle handle) override;
    // A call the bridge did not answer, one that never left this process, or one the served
    // library says did not act.
    bool LastCallFailed() const override;

private:
    // An object that never reached a bridge.
    BridgeAdapterLibrary(const BridgeSettings &settings, std::string statusText);

    void Greet();
    // One request and its reply; nothing once the bridge is lost (and it is lost then).
    std::optional<CallReply> Exchange(Operation operation,
                                      std::initializer_list<uint32_t> arguments,
                                      std::vector<uint8_t> bytes = {});
    // A call that never leaves this process: it did nothing.
    int32_t Refuse();
    int32_t Plain(Operation operation, std::initializer_list<uint32_t> arguments);
    int32_t Read(Operation operation, std::initializer_list<uint32_t> arguments, uint8_t *buffer,
                 uint32_t length);
    int32_t Write(Operation operation, std::initializer_list<uint32_t> arguments,
                  const uint8_t *buffer, uint32_t length);
    // A bridge on its way out (it closed its output, or said why it stops) is given a moment
    // to exit; a stuck one is killed at once.
    enum class Parting { Leaving, Stuck };
    // Drops the bridge and ends its process; the status says `what` happened and `why`, or
    // how the process ended when `why` is empty.
    void Lose(std::string_view what, std::string why, Parting parting);
    // Lose after a read or write that did not complete.
    void LoseOn(std::string_view what, IoStatus status, uint32_t timeoutMs);
    void SetStatus(BridgeStatus status);

    BridgeSettings settings_;
    std::unique_ptr<ChildProcess> process_; // destroyed after the transport, which it outlives
    std::unique_ptr<Transport> transport_;
    bool followsClock_ = false;
    BridgeStatus status_;
    std::function<void(const BridgeStatus &)> observer_;
    bool lastCallFailed_ = false;
};

} // namespace kestran::bridge
