#ifdef _WIN32

#include "bridge/PipeTransport.h"
#include "platform/WindowsErrorText.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <io.h>
#include <string>

namespace kestran::bridge {

namespace {

IoStatus StatusOf(DWORD error) {
    switch (error) {
    case ERROR_BROKEN_PIPE:
    // Windows reports this to a writer whose pipe is being closed, so it counts as the other end
    // having gone.
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return IoStatus::Closed;
    default:
        return IoStatus::Failed;
    }
}

// Completes a ReadFile or WriteFile begun on an overlapped handle, within the deadline; an
// operation still pending then is cancelled.
IoStatus Finish(HANDLE handle, OVERLAPPED &overlapped, BOOL started, DWORD &transferred,
                const Deadline &deadline) {
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return StatusOf(error);
        // A deadline already passed gives 0 here, so the wait only checks whether the operation
        // has finished.
        const DWORD wait =
            deadline.IsNever() ? INFINITE : static_cast<DWORD>(deadline.RemainingMs());
        if (WaitForSingleObject(overlapped.hEvent, wait) != WAIT_OBJECT_0) {
            CancelIoEx(handle, &overlapped);
            // CancelIoEx only asks for the cancel. Waiting here keeps `overlapped` and the
            // caller's buffer alive until the system has finished with both.
            GetOverlappedResult(handle, &overlapped, &transferred, TRUE);
            return IoStatus::TimedOut;
        }
    }
    // Reached by transfers that completed at once as well as by those waited for; it supplies the
    // final byte count for both.
    if (!GetOverlappedResult(handle, &overlapped, &transferred, FALSE))
        return StatusOf(GetLastError());
    return IoStatus::Done;
}

// One ReadFile or WriteFile of `size` bytes at most; `transferred` tells how many moved.
template <typename Transfer>
IoStatus Move(const PipeEnd &end, HANDLE event, DWORD size, DWORD &transferred,
              const Deadline &deadline, Transfer transfer) {
    transferred = 0;
    // A handle opened without overlapped mode gets a plain blocking call, in which the deadline
    // plays no part.
    if (!end.overlapped)
        return transfer(size, &transferred, nullptr) ? IoStatus::Done : StatusOf(GetLastError());
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    // The event is manual-reset and stays signalled after a finished transfer, so each new one
    // starts with it cleared.
    ResetEvent(event);
    const BOOL started = transfer(size, &transferred, &overlapped);
    return Finish(end.handle, overlapped, started, transferred, deadline);
}

PipeEnd End(HANDLE handle, bool overlapped) {
    return {handle, overlapped};
}

} // namespace

std::optional<Pipe> OpenPipe(bool overlappedRead, bool overlappedWrite) {
    // Anonymous pipes cannot be overlapped, so each pipe is a named one that only this
    // process knows the name of.
    static std::atomic<unsigned> serial{0};
    // The serial keeps names apart within the process: process 1234 gets kestran-bridge-1234-0,
    // then kestran-bridge-1234-1.
    const std::wstring name = L"\\\\.\\pipe\\kestran-bridge-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial++);
    constexpr DWORD kBufferSize = 4096;
    // The read end is the pipe's server side and must exist before CreateFileW can open the name.
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if the name is already taken. With null
    // security attributes, neither end is inherited by child processes.
    const HANDLE readEnd = CreateNamedPipeW(name.c_str(),
                                            PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE |
                                                (overlappedRead ? FILE_FLAG_OVERLAPPED : 0),
                                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                                PIPE_REJECT_REMOTE_CLIENTS,
                                            1, kBufferSize, kBufferSize, 0, nullptr);
    if (readEnd == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const HANDLE writeEnd =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    overlappedWrite ? FILE_FLAG_OVERLAPPED : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writeEnd == INVALID_HANDLE_VALUE) {
        CloseHandle(readEnd);
        return std::nullopt;
    }
    return Pipe{End(readEnd, overlappedRead), End(writeEnd, overlappedWrite)};
}

void CloseEnd(PipeEnd &end) {
    if (end.handle != kNoHandle)
        CloseHandle(end.handle);
    // Marking the end as empty makes a second CloseEnd on it harmless.
    end.handle = kNoHandle;
}

PipeTransport::PipeTransport(PipeEnd input, PipeEnd output)
    : input_(input), output_(output), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

PipeTransport::~PipeTransport() {
    CloseEnd(input_);
    CloseEnd(output_);
    if (event_ != nullptr)
        CloseHandle(event_);
}

std::unique_ptr<PipeTransport> PipeTransport::FromStandardStreams(std::string &why) {
    // Copies of our own, since pointing the C runtime's descriptors elsewhere closes the
    // handles they held. A stream the program was started without has no handle to copy.
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, GetStdHandle(STD_INPUT_HANDLE), self, &input, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        why = "standard input is closed";
        return nullptr;
    }
    if (!DuplicateHandle(self, GetStdHandle(STD_OUTPUT_HANDLE), self, &output, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        why = "standard output is closed";
        CloseHandle(input);
        return nullptr;
    }
    std::fflush(stdout);
    _dup2(_fileno(stderr), _fileno(stdout));
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    if (std::FILE *nothing = std::freopen("NUL", "rb", stdin))
        SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(nothing))));
    return std::make_unique<PipeTransport>(End(input, false), End(output, false));
}

IoStatus PipeTransport::Read(std::span<uint8_t> buffer, Deadline deadline) {
    size_t done = 0;
    while (done < buffer.size()) {
        DWORD got = 0;
        const IoStatus status =
            Move(input_, event_, static_cast<DWORD>(buffer.size() - done), got, deadline,
                 [&](DWORD size, DWORD *moved, OVERLAPPED *overlapped) {
                     return ReadFile(input_.handle, buffer.data() + done, size, moved, overlapped);
                 });
        if (status == IoStatus::Failed)
            return Failed();
        if (status == IoStatus::Closed || (status == IoStatus::Done && got == 0))
            return done == 0 ? IoStatus::Closed : IoStatus::Cut;
        if (status != IoStatus::Done)
            return status;
        done += got;
    }
    return IoStatus::Done;
}

IoStatus PipeTransport::Write(std::span<const uint8_t> bytes, Deadline deadline) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const IoStatus status =
            Move(output_, event_, static_cast<DWORD>(bytes.size() - done), put, deadline,
                 [&](DWORD size, DWORD *moved, OVERLAPPED *overlapped) {
                     return WriteFile(output_.handle, bytes.data() + done, size, moved, overlapped);
                 });
        if (status == IoStatus::Failed)
            return Failed();
        if (status != IoStatus::Done)
            return status;
        done += put;
    }
    return IoStatus::Done;
}

IoStatus PipeTransport::Failed() {
    failure_ = platform::WindowsErrorText(GetLastError());
    return IoStatus::Failed;
}

} // namespace kestran::bridge

#endif
