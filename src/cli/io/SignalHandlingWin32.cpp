#ifdef _WIN32

#include "cli/io/SignalHandling.h"

#include "bridge/client/ChildProcess.h"
#include "platform/UnblockedError.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <initializer_list>

namespace kestran::cli {

namespace {

std::atomic<int> arrived{0};
std::atomic<bool> startingUp{true};
// Set when an interrupt arrives and never reset, so that a wait on it returns at once from
// then on: no interrupt is missed between a check and a wait.
HANDLE wake = nullptr;
// The thread that runs the commands: a write of it blocked on a stalled pipe is cancelled at
// an interrupt, as a signal interrupts it on POSIX.
HANDLE runner = nullptr;

// The system gives a program about five seconds after a close, a log-off or a shutdown.
constexpr DWORD kClosingGraceMs = 4000;

int SignalOf(DWORD event) {
    return event == CTRL_C_EVENT ? SIGINT : SIGTERM;
}

bool EndsTheProcess(DWORD event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// How long the line said when an interrupt ends start-up may take to be written.
constexpr DWORD kLineGraceMs = 500;

DWORD WINAPI WriteStartUpLine(void *signal) {
    platform::WriteUnblocked(
        StartUpInterruptLine(static_cast<int>(reinterpret_cast<intptr_t>(signal))));
    return 0;
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const int signal = SignalOf(event);
    if (startingUp) {
        // A child in a process group of its own hears no Ctrl-C; it must not outlive us.
        bridge::ChildProcess::KillAllNow();
        // A write to a pipe no one reads would never end: it gets a moment of its own.
        const HANDLE writer =
            CreateThread(nullptr, 0, WriteStartUpLine,
                         reinterpret_cast<void *>(static_cast<intptr_t>(signal)), 0, nullptr);
        if (writer != nullptr)
            WaitForSingleObject(writer, kLineGraceMs);
        // At once, as _exit does: the runner's thread may hold the C runtime's locks.
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
    }
    arrived = signal;
    if (wake != nullptr)
        SetEvent(wake);
    if (runner != nullptr)
        CancelSynchronousIo(runner);
    // The process is ended as soon as this returns: the runner's own end comes first.
    if (EndsTheProcess(event))
        Sleep(kClosingGraceMs);
    return TRUE;
}

void SleepUntilInterrupt(uint32_t milliseconds) {
    // INFINITE is the largest value: one below it is still fifty days.
    WaitForSingleObject(wake, milliseconds < INFINITE ? milliseconds : INFINITE - 1);
}

// No handle, or one the system does not know (a parent may pass a stale one). An output is
// tried with a write of nothing, which fails on a handle the system does not know even where
// its type can still be read.
bool IsMissing(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return true;
    SetLastError(NO_ERROR);
    DWORD written = 0;
    const bool usable = stream == STD_INPUT_HANDLE ? GetFileType(handle) != FILE_TYPE_UNKNOWN
                                                   : WriteFile(handle, "", 0, &written, nullptr);
    return !usable && GetLastError() == ERROR_INVALID_HANDLE;
}

} // namespace

void PrepareStandardStreams() {
    for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (!IsMissing(stream))
            continue;
        const HANDLE nul =
            CreateFileW(L"NUL", stream == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (nul != INVALID_HANDLE_VALUE)
            SetStdHandle(stream, nul);
    }
}

Interrupts InstallInterruptHandlers() {
    wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, GetCurrentThread(), self, &runner, 0, FALSE, DUPLICATE_SAME_ACCESS))
        runner = nullptr;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);

    Interrupts interrupts;
    interrupts.signal = [] { return arrived.load(); };
    if (wake != nullptr)
        interrupts.sleep = SleepUntilInterrupt;
    return interrupts;
}

void EndStartUp() {
    startingUp = false;
}

} // namespace kestran::cli

#endif
