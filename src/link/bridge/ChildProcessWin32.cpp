/*
 * Starts a child process with its standard streams redirected and sees to its end on Windows.
 * Start builds the pipes, the list of handles to inherit and a quoted command line, then gives
 * this side's pipe ends to a transport. WaitForExit and Kill work on the process handle and store
 * the ending as text in the shared Native record, so later calls return the same text. The
 * destructor drops the transport, waits for a voluntary exit, kills if need be, and closes the
 * process handle last.
 */
#ifdef _WIN32

#include "link/bridge/ChildProcess.h"

#include "bridge/PipeTransport.h"

#include <windows.h>

#include <cstdio>

namespace kestran::link::bridge {

using kestran::bridge::CloseEnd;
using kestran::bridge::OpenPipe;
using kestran::bridge::Pipe;
using kestran::bridge::PipeEnd;
using kestran::bridge::PipeTransport;

namespace {

// How long the destructor waits for the child to leave by itself before it calls Kill.
constexpr uint32_t kExitGraceMs = 1000;
// Appears in HowItEnded's text as "exit 57005", which tells a child ended by Kill from one with an
// ordinary small code.
constexpr UINT kKilledExitCode = 0xDEAD;

std::wstring Wide(const std::string &text) {
    // MultiByteToWideChar rejects a length of 0, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so the size counts no
    // terminator: the two UTF-8 bytes of an accented e give a size of 1.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// One argument as CommandLineToArgvW reads it back: quoted when it has blanks or quotes,
// backslashes doubled where they precede a quote.
std::wstring Quoted(const std::wstring &argument) {
    // An empty argument goes on to be quoted as a bare pair of quotes; unquoted it would vanish
    // from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character decides their number. Before a quote,
        // n of them become 2n + 1, the last one escaping the quote; before anything else they stay
        // n. So one backslash and a quote come out as three backslashes and the quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows directly, so trailing backslashes are doubled, or the last one
    // would escape it: a folder path with a blank that ends in one backslash gets two.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::string HowItEnded(DWORD code) {
    char text[32];
    // Codes from 0xC0000000 up are the range of NTSTATUS errors and are easier to recognise in
    // hex: an access violation reads "exit 0xC0000005", while a plain 3 reads "exit 3".
    std::snprintf(text, sizeof text, code >= 0xC0000000u ? "exit 0x%08lX" : "exit %lu",
                  static_cast<unsigned long>(code));
    return text;
}

std::string ErrorText(DWORD error) {
    char *buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast and the LocalFree. If there is no message, buffer stays null and the number is
    // used.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<char *>(&buffer), 0, nullptr);
    std::string text = buffer != nullptr ? buffer : "error " + std::to_string(error);
    LocalFree(buffer);
    // System messages end with a full stop and a line break, which would break up the line they
    // are put into.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

// An inheritable copy of the standard error the child gets: the log file, or ours.
HANDLE ChildErrorHandle(const std::optional<std::filesystem::path> &errorLog) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (errorLog)
        return CreateFileW(errorLog->wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Stays at this value when the duplication fails, which is what Start tests for.
    HANDLE copy = INVALID_HANDLE_VALUE;
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &copy,
                    0, TRUE, DUPLICATE_SAME_ACCESS);
    return copy;
}

} // namespace

struct ChildProcess::Native {
    HANDLE process = nullptr;
    std::optional<std::string> ended;
};

ChildProcess::ChildProcess(std::unique_ptr<Native> native,
                           std::unique_ptr<kestran::bridge::Transport> transport)
    : native_(std::move(native)), transport_(std::move(transport)) {}

ChildStart ChildProcess::Start(const ChildLaunch &launch) {
    // The child's ends are plain (it reads and writes them as its standard streams), ours
    // overlapped so that every wait has a deadline.
    std::optional<Pipe> toChild = OpenPipe(false, true);
    std::optional<Pipe> fromChild = OpenPipe(true, false);
    HANDLE childError = ChildErrorHandle(launch.errorLog);
    // Frees what is still held on either failure path: both pipes, if opened, and the error
    // handle.
    const auto release = [&] {
        for (std::optional<Pipe> *pipe : {&toChild, &fromChild})
            if (*pipe) {
                CloseEnd((*pipe)->readEnd);
                CloseEnd((*pipe)->writeEnd);
            }
        if (childError != INVALID_HANDLE_VALUE && childError != nullptr)
            CloseHandle(childError);
    };
    if (!toChild || !fromChild || childError == INVALID_HANDLE_VALUE) {
        // Fetched before release, whose calls to close handles may overwrite the thread's last
        // error.
        const DWORD error = GetLastError();
        release();
        return {nullptr, false, ErrorText(error)};
    }

    // The attribute list keeps a pointer to this array and not a copy, so the array must live
    // until the list is deleted. Each handle in it must also be inheritable, which the loop sees
    // to.
    HANDLE inherited[] = {toChild->readEnd.handle, fromChild->writeEnd.handle, childError};
    for (HANDLE handle : inherited)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SIZE_T listSize = 0;
    // This call is expected to fail: it only reports the size needed for one attribute.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listBuffer(listSize);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    InitializeProcThreadAttributeList(list, 1, 0, &listSize);
    // Only these three handles reach the child, whatever else is inheritable here.
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                              sizeof inherited, nullptr, nullptr);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = toChild->readEnd.handle;
    startup.StartupInfo.hStdOutput = fromChild->writeEnd.handle;
    startup.StartupInfo.hStdError = childError;
    startup.lpAttributeList = list;

    const std::wstring executable = launch.executable.wstring();
    // The program's own path comes first, quoted like the rest, because the child takes its first
    // word as argv[0].
    std::wstring commandLine = Quoted(executable);
    for (const std::string &argument : launch.arguments)
        commandLine += L" " + Quoted(Wide(argument));
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets a mutable buffer. Inheritance
    // must be TRUE for the handle list to work, and the extended-startup flag makes the call read
    // that list. The new process group keeps a Ctrl-C in our console from the child.
    const BOOL started =
        CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW,
                       nullptr, nullptr, &startup.StartupInfo, &info);
    // Saved at once, since the cleanup that follows may change the last error.
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(list);
    CloseEnd(toChild->readEnd);
    // While our copy of the child's output end is open, the pipe does not report its end when the
    // child exits.
    CloseEnd(fromChild->writeEnd);
    CloseHandle(childError);
    // Keeps release, which runs if the start failed, from closing this handle a second time.
    childError = nullptr;
    if (!started) {
        release();
        const bool notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {nullptr, notFound, ErrorText(error)};
    }
    // Only the process handle is needed later; closing this one does not affect the running
    // thread.
    CloseHandle(info.hThread);
    auto native = std::make_unique<Native>();
    native->process = info.hProcess;
    auto transport = std::make_unique<PipeTransport>(fromChild->readEnd, toChild->writeEnd);
    return {
        std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native), std::move(transport))),
        false,
        {}};
}

ChildProcess::~ChildProcess() {
    // Comes before the wait, so that a child whose input has closed can leave by itself. It does
    // nothing if TakeTransport has already emptied the pointer.
    transport_.reset();
    if (!native_->ended && !WaitForExit(kExitGraceMs))
        Kill();
    CloseHandle(native_->process);
}

std::unique_ptr<kestran::bridge::Transport> ChildProcess::TakeTransport() {
    return std::move(transport_);
}

std::optional<std::string> ChildProcess::WaitForExit(uint32_t milliseconds) {
    // A timeout of 0 just checks the state. On a timeout or a failed wait nothing is stored, and
    // the result is empty.
    if (!native_->ended && WaitForSingleObject(native_->process, milliseconds) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(native_->process, &code);
        native_->ended = HowItEnded(code);
    }
    return native_->ended;
}

std::string ChildProcess::Kill() {
    if (!native_->ended) {
        TerminateProcess(native_->process, kKilledExitCode);
        // TerminateProcess returns before the process is gone, so the exit code is read only after
        // this wait. A child that ended by itself just before keeps its own code.
        WaitForSingleObject(native_->process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(native_->process, &code);
        native_->ended = HowItEnded(code);
    }
    return *native_->ended;
}

} // namespace kestran::link::bridge

#endif
