#include "bridge/client/ChildProcess.h"

namespace kestran::bridge {

using kestran::bridge::CloseEnd;
using kestran::bridge::OpenPipePair;
using kestran::bridge::PipePair;
using kestran::bridge::PipeTransport;

namespace {

// How long a child that was told to go (its input closed) may take before it is killed.
constexpr uint32_t kExitGraceMs = 1000;

} // namespace

ChildStart ChildProcess::Start(const ChildLaunch &launch) {
    // The child's ends are plain (it reads and writes them as its standard streams), ours
    // overlapped so that every wait has a deadline.
    std::optional<PipePair> pipes = OpenPipePair(true, false);
    if (!pipes)
        return {nullptr, false, "no pipes to start it with"};
    Spawned spawned = Spawn(launch, pipes->outbound.readEnd, pipes->inbound.writeEnd);
    CloseEnd(pipes->outbound.readEnd);
    CloseEnd(pipes->inbound.writeEnd);
    if (!spawned.native) {
        CloseEnd(pipes->outbound.writeEnd);
        CloseEnd(pipes->inbound.readEnd);
        return {nullptr, spawned.notFound, spawned.failure};
    }
    auto transport =
        std::make_unique<PipeTransport>(pipes->inbound.readEnd, pipes->outbound.writeEnd);
    return {std::unique_ptr<ChildProcess>(
                new ChildProcess(std::move(spawned.native), std::move(transport))),
            false,
            {}};
}

ChildProcess::ChildProcess(NativePtr native, std::unique_ptr<kestran::bridge::Transport> transport)
    : native_(std::move(native)), transport_(std::move(transport)) {}

ChildProcess::~ChildProcess() {
    transport_.reset();
    if (!WaitForExit(kExitGraceMs))
        Kill();
}

std::unique_ptr<kestran::bridge::Transport> ChildProcess::TakeTransport() {
    return std::move(transport_);
}

} // namespace kestran::bridge
