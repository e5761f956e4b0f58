#pragma once
// The bridge's side of a session: answers one client's Hello, then runs each Call on an
// AdapterLibrary and sends back its Reply, until the client closes its end.

#include "bridge/Transport.h"
#include "link/AdapterLibrary.h"
#include "platform/Clock.h"

#include <string>
#include <string_view>

namespace kestran::bridge {

struct ServedBench {
    link::AdapterLibrary &library;
    // What the client shows the operator, e.g. "simulated bench".
    std::string description;
    // The bench's time, sent back with every reply.
    platform::Clock &clock;
    // The bench keeps the client's time: before each call `clock` sleeps up to the call's
    // client tick (a manual clock, so that a test's or a headless run's time reaches it).
    bool followsClientClock = false;
};

enum class SessionEnd {
    ClientClosed,    // the client closed its end between frames: all is well
    ProtocolBroken,  // a malformed frame or a version not spoken; the client got an Error
    TransportFailed, // the stream broke mid-frame or could not be read or written
};

struct SessionEnding {
    SessionEnd end = SessionEnd::ClientClosed;
    // For TransportFailed: whether it was a write that failed, how (Cut, Closed or Failed),
    // and for Failed the system's words.
    bool writing = false;
    IoStatus status = IoStatus::Done;
    std::string failure;
};

SessionEnding Serve(Transport &transport, const ServedBench &bench);

// For a bridge with nothing to serve: tells the client why, as an Error frame, without
// waiting for its Hello.
void Refuse(Transport &transport, std::string_view reason);

} // namespace kestran::bridge
