/*
 * Holds the part of an output that does not depend on the system: Write hands each text to the
 * subclass's WriteWhole, and a non-empty answer becomes the lasting failure that stops later
 * writes.
 */
#include "cli/io/Output.h"

#include "platform/PrintableText.h"

#include <cerrno>
#include <cstring>

namespace kestran::cli {

std::string QuotedPath(std::string_view path) {
    return "'" + platform::PrintableText(path) + "'";
}

void Output::Write(std::string_view text) {
    if (Failed())
        return;
    if (const std::string reason = WriteWhole(text); !reason.empty())
        Fail(reason);
}

bool Output::IsFile(const std::string &) const {
    return false;
}

// Keeps the first reason, so a close that fails after a failed write does not replace it.
void Output::Fail(const std::string &reason) {
    if (!Failed())
        failure_ = "cannot write " + name_ + ": " + reason;
}

FileOutput::FileOutput(StandardStream stream, const Interrupts &interrupts)
    : FileOutput(StandardFile(stream),
                 stream == StandardStream::Output ? "standard output" : "standard error",
                 interrupts) {}

FileOutput::FileOutput(NativeFile file, std::string name, const Interrupts &interrupts)
    : FileOutput(file, std::move(name), interrupts, false) {}

FileOutput::FileOutput(NativeFile file, std::string name, const Interrupts &interrupts, bool owned)
    : Output(std::move(name)), file_(file), interrupts_(interrupts), owned_(owned) {}

// A close failure found here is lost with the object; call Close first to read it from Failure().
FileOutput::~FileOutput() {
    Close();
}

std::string StreamOutput::WriteWhole(std::string_view text) {
    stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed for each text, so that an error in a buffered stream shows in the state tested next.
    stream_.flush();
    return stream_ ? std::string() : std::strerror(EIO);
}

} // namespace kestran::cli
