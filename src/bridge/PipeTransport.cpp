/*
 * Combines one-way pipes into two-way links, and joins two transports within one process by
 * crossing their ends.
 */
#include "bridge/PipeTransport.h"

namespace kestran::bridge {

void ClosePipe(Pipe &pipe) {
    CloseEnd(pipe.readEnd);
    CloseEnd(pipe.writeEnd);
}

std::optional<PipePair> OpenPipePair(bool overlappedHere, bool overlappedThere) {
    // The flags swap between the two calls because we write outbound but read inbound: with (true,
    // false), outbound opens as (false, true) and inbound as (true, false).
    std::optional<Pipe> outbound = OpenPipe(overlappedThere, overlappedHere);
    if (!outbound)
        return std::nullopt;
    std::optional<Pipe> inbound = OpenPipe(overlappedHere, overlappedThere);
    if (!inbound) {
        ClosePipe(*outbound);
        return std::nullopt;
    }
    return PipePair{*outbound, *inbound};
}

std::pair<std::unique_ptr<PipeTransport>, std::unique_ptr<PipeTransport>>
PipeTransport::CreatePair() {
    std::optional<PipePair> pipes = OpenPipePair(true, true);
    if (!pipes)
        return {};
    return {std::make_unique<PipeTransport>(pipes->inbound.readEnd, pipes->outbound.writeEnd),
            std::make_unique<PipeTransport>(pipes->outbound.readEnd, pipes->inbound.writeEnd)};
}

} // namespace kestran::bridge
