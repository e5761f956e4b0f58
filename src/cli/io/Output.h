#pragma once
// Where a headless run's text goes: standard output and error, the --log file, a PER CSV.
// Every write is checked. A text (a log line, a CSV row) is written whole or not at all; the
// first write that fails is kept as one message naming the output and the system's error,
// and every later write to that output is dropped.

#include "cli/io/Interrupts.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace kestran::cli {

class Output {
public:
    // `name` as messages give it: "standard output", or a file's path in quotes.
    explicit Output(std::string name) : name_(std::move(name)) {}
    virtual ~Output() = default;
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void Write(std::string_view text);
    bool Failed() const { return !failure_.empty(); }
    // "cannot write 'soak.csv': No space left on device"; empty while every write worked.
    const std::string &Failure() const { return failure_; }
    // Whether this output is the file at `path`, where writes of both would mix; never a
    // device that discards what it is given.
    virtual bool IsFile(const std::string &path) const;

protected:
    // All of `text` or none of it; empty, or the system's words for why it failed.
    virtual std::string WriteWhole(std::string_view text) = 0;
    void Fail(const std::string &reason);

private:
    std::string name_;
    std::string failure_;
};

#ifdef _WIN32
using NativeFile = void *; // HANDLE
#else
using NativeFile = int;
#endif

enum class StandardStream { Output, Error };

// A file descriptor (a handle on Windows): a standard stream, or a file it opened and closes.
class FileOutput final : public Output {
public:
    enum class Mode { Append, Truncate };

    // Standard output or error, as "standard output" or "standard error": written, never
    // closed.
    FileOutput(StandardStream stream, const Interrupts &interrupts);
    // A file opened elsewhere (a pipe): written, never closed.
    FileOutput(NativeFile file, std::string name, const Interrupts &interrupts);
    // The descriptor `descriptor` the runner was given open (a pipe's end, as "fd:N" names
    // it): written, never closed. Throws std::system_error when it is not open for writing.
    static std::unique_ptr<FileOutput> Inherited(int descriptor, const Interrupts &interrupts);
    // Opens `path` (created when missing). A FIFO is waited for until it has a reader; nullptr
    // when an interrupt comes first (Windows has no FIFOs in its file system: a named pipe
    // is opened as any file). Throws std::system_error when it cannot be opened.
    static std::unique_ptr<FileOutput> Open(const std::string &path, Mode mode,
                                            const Interrupts &interrupts);
    ~FileOutput() override;

    // Closes a file it opened; a close that fails is a failed write (a file system may report
    // a lost write only then).
    void Close();
    bool IsFile(const std::string &path) const override;

protected:
    std::string WriteWhole(std::string_view text) override;

private:
    FileOutput(NativeFile file, std::string name, const Interrupts &interrupts, bool owned);
    static NativeFile StandardFile(StandardStream stream);
    void TakeBack(size_t written);

    NativeFile file_;
    Interrupts interrupts_;
    bool owned_;
};

// A stream, for runs driven from tests; a stream that goes bad fails with EIO.
class StreamOutput final : public Output {
public:
    StreamOutput(std::ostream &stream, std::string name)
        : Output(std::move(name)), stream_(stream) {}

protected:
    std::string WriteWhole(std::string_view text) override;

private:
    std::ostream &stream_;
};

// A file's name as messages give it: in single quotes, control bytes escaped.
std::string QuotedPath(std::string_view path);

} // namespace kestran::cli
