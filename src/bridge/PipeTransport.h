#pragma once
// Pipes, and the Transport over a pair of them: file descriptors on POSIX, handles on
// Windows. The bridge speaks over its standard input and output; its client over the other
// ends, created here too.

#include "bridge/Transport.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kestran::bridge {

#ifdef _WIN32
using NativeHandle = void *; // HANDLE
inline const NativeHandle kNoHandle = nullptr;
#else
using NativeHandle = int;
inline constexpr NativeHandle kNoHandle = -1;
#endif

// One end of a pipe. On Windows only an overlapped end can be waited on with a deadline; a
// plain one (the bridge's standard streams) waits as long as it takes. On POSIX every pipe
// keeps deadlines (other files, a terminal when the bridge is run by hand, do not).
struct PipeEnd {
    NativeHandle handle = kNoHandle;
    bool overlapped = false;
};

struct Pipe {
    PipeEnd readEnd;
    PipeEnd writeEnd;
};

// A one-way pipe; neither end is inherited by child processes. On Windows the ends are
// overlapped as asked; POSIX ignores the flags. Nothing when the system refuses.
std::optional<Pipe> OpenPipe(bool overlappedRead, bool overlappedWrite);
void CloseEnd(PipeEnd &end);
void ClosePipe(Pipe &pipe);

// The two pipes between this process and another: `outbound` carries what we write,
// `inbound` what they write. Our ends are overlapped as `overlappedHere`, theirs as
// `overlappedThere`. Nothing (and nothing left open) when the system refuses either.
struct PipePair {
    Pipe outbound;
    Pipe inbound;
};
std::optional<PipePair> OpenPipePair(bool overlappedHere, bool overlappedThere);

class PipeTransport final : public Transport {
public:
    // Owns both ends: reads from `input`, writes to `output`.
    PipeTransport(PipeEnd input, PipeEnd output);
    ~PipeTransport() override;
    PipeTransport(const PipeTransport &) = delete;
    PipeTransport &operator=(const PipeTransport &) = delete;

    // Two transports joined back to back, for a client and a server in one process.
    static std::pair<std::unique_ptr<PipeTransport>, std::unique_ptr<PipeTransport>> CreatePair();

    // The process's standard input and output, taken over for the protocol. Afterwards
    // whatever else writes to standard output (a library's stray print) lands on standard
    // error, and standard input reads nothing, so nothing can mix into the stream. Nothing
    // when either is closed, and `why` says which ("standard input is closed"); call it before
    // anything could open a file in a closed stream's place.
    static std::unique_ptr<PipeTransport> FromStandardStreams(std::string &why);

    IoStatus Read(std::span<uint8_t> buffer, Deadline deadline) override;
    IoStatus Write(std::span<const uint8_t> bytes, Deadline deadline) override;
    std::string FailureText() const override { return failure_; }

private:
    // Keeps the system's words for the error just met; Failed.
    IoStatus Failed();

    PipeEnd input_;
    PipeEnd output_;
    std::string failure_;
#ifdef _WIN32
    void *event_ = nullptr; // signals the end of an overlapped read or write
#else
    bool sigpipeIgnored_ = false; // then a write need not hold SIGPIPE back
#endif
};

} // namespace kestran::bridge
