/*
 * Starts a child through CreateProcessW and reports how it ended, keeping one process handle per
 * child and one job for the whole program. Spawn prepares the error stream, the list of
 * inheritable handles and the command line, then creates the child suspended, puts it in the job
 * and lets it run. WaitForExit and Kill both store the ending as text in the native state, so
 * whichever sees the end first fixes the answer that later calls return. KillAllNow works on the
 * job alone and leaves that state untouched.
 */
#ifdef _WIN32

#include "bridge/client/ChildProcess.h"
#include "platform/WindowsErrorText.h"

#include <windows.h>

#include <cstdio>

namespace kestran::bridge {

namespace {

// Exit code given to a child that is ended by force; HowItEnded prints it in decimal, as "exit
// 57005".
constexpr UINT kKilledExitCode = 0xDEAD;

// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills. The length is
// passed explicitly, so no terminator is counted or written. Empty text returns early because
// MultiByteToWideChar treats a length of 0 as an error.
std::wstring Wide(const std::string &text) {
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// One argument as CommandLineToArgvW reads it back: quoted when it has blanks or quotes,
// backslashes doubled where they precede a quote.
std::wstring Quoted(const std::wstring &argument) {
    // An empty argument must still become "" in quotes, or it would vanish from the command line
    // and shift the arguments after it.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known. Before a quote they are
        // doubled and one more escapes the quote, so 1 backslash becomes 3; before anything else
        // they are written unchanged.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Codes from 0xC0000000 up are where Windows puts its error statuses, such as an access violation,
// and read best in hexadecimal: 3 gives "exit 3", 0xC0000005 gives "exit 0xC0000005".
std::string HowItEnded(DWORD code) {
    char text[32];
    std::snprintf(text, sizeof text, code >= 0xC0000000u ? "exit 0x%08lX" : "exit %lu",
                  static_cast<unsigned long>(code));
    return text;
}

// An inheritable handle for the child's standard error: the log file, our own standard
// error, or nowhere when we have none (a window program).
HANDLE ChildErrorHandle(const std::optional<std::filesystem::path> &errorLog) {
    const HANDLE self = GetCurrentProcess();
    HANDLE copy = nullptr;
    // The copy is a handle of its own, so Spawn can close it after the start without closing this
    // program's standard error. When duplication fails, control falls through to NUL.
    if (!errorLog && DuplicateHandle(self, GetStdHandle(STD_ERROR_HANDLE), self, &copy, 0, TRUE,
                                     DUPLICATE_SAME_ACCESS))
        return copy;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring path = errorLog ? errorLog->wstring() : L"NUL";
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       errorLog ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every child goes into one job that ends them all when this process ends, however it ends,
// or at KillAllNow.
HANDLE ChildrenJob() {
    // Made once, on first use, and deliberately not closed here: closing the last handle is what
    // ends the children, and the system does that when this process goes. Null security attributes
    // keep the handle from being inherited, so no child can hold the job open.
    static const HANDLE job = [] {
        const HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created != nullptr)
            SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                    sizeof limits);
        return created;
    }();
    return job;
}

} // namespace

void ChildProcess::KillAllNow() {
    if (const HANDLE job = ChildrenJob())
        TerminateJobObject(job, kKilledExitCode);
}

struct ChildProcess::Native {
    HANDLE process = nullptr;
    std::optional<std::string> ended;
};

// Closing the handle does not end the process; ChildProcess's destructor has already waited for
// the child or killed it by the time its native state is deleted.
void ChildProcess::NativeDeleter::operator()(Native *native) const {
    CloseHandle(native->process);
    delete native;
}

ChildProcess::Spawned ChildProcess::Spawn(const ChildLaunch &launch,
                                          const kestran::bridge::PipeEnd &input,
                                          const kestran::bridge::PipeEnd &output) {
    const HANDLE error = ChildErrorHandle(launch.errorLog);
    if (error == INVALID_HANDLE_VALUE || error == nullptr)
        return {nullptr, false, platform::WindowsErrorText(GetLastError())};
    HANDLE inherited[] = {input.handle, output.handle, error};
    // A handle named in the attribute list must also be inheritable, and Start opens the child's
    // pipe ends without arranging that itself.
    for (HANDLE handle : inherited)
        SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SIZE_T listSize = 0;
    // This first call is expected to fail; it only reports how many bytes a list with one
    // attribute needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listBuffer(listSize);
    auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBuffer.data());
    InitializeProcThreadAttributeList(list, 1, 0, &listSize);
    // Only these three handles reach the child, whatever else is inheritable here.
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                              sizeof inherited, nullptr, nullptr);

    STARTUPINFOEXW startup{};
    // The size is that of the extended structure, which EXTENDED_STARTUPINFO_PRESENT tells
    // CreateProcessW to expect.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.handle;
    startup.StartupInfo.hStdOutput = output.handle;
    startup.StartupInfo.hStdError = error;
    startup.lpAttributeList = list;

    const std::wstring executable = launch.executable.wstring();
    // The executable's path comes first because the child reads the first item as its own name.
    // The string stays non-const since CreateProcessW may write into its buffer.
    std::wstring commandLine = Quoted(executable);
    for (const std::string &argument : launch.arguments)
        commandLine += L" " + Quoted(Wide(argument));
    PROCESS_INFORMATION info{};
    // Suspended until it is in the job, so that nothing it starts (a launcher's bridge) can be
    // started outside it.
    const BOOL started =
        CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       EXTENDED_STARTUPINFO_PRESENT | CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW |
                           CREATE_SUSPENDED,
                       nullptr, nullptr, &startup.StartupInfo, &info);
    // Read before the clean-up calls below, which could overwrite the last error.
    const DWORD failure = GetLastError();
    DeleteProcThreadAttributeList(list);
    CloseHandle(error);
    if (!started) {
        const bool notFound = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND;
        return {nullptr, notFound, platform::WindowsErrorText(failure)};
    }
    if (const HANDLE job = ChildrenJob())
        AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    // The thread handle has no further use; the process handle passes to Native, whose deleter
    // closes it.
    CloseHandle(info.hThread);
    NativePtr native(new Native);
    native->process = info.hProcess;
    return {std::move(native), false, {}};
}

std::optional<std::string> ChildProcess::WaitForExit(uint32_t milliseconds) {
    // A recorded ending returns at once without touching the process again. With 0 milliseconds
    // this is a plain poll.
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
        // TerminateProcess only requests the end, so the exit code is read after the wait; earlier
        // it could still be the "still active" value. A child that ended by itself just before
        // keeps its own code.
        WaitForSingleObject(native_->process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(native_->process, &code);
        native_->ended = HowItEnded(code);
    }
    return *native_->ended;
}

} // namespace kestran::bridge

#endif
