// kestran-cli: the page commands without a window, for automated bench runs.

#include "cli/RunCli.h"
#include "cli/io/SignalHandling.h"
#include "commandline/ExitStatus.h"
#include "platform/NumberFormat.h"
#include "platform/PrintableText.h"
#include "results/RunSink.h"

#include <exception>
#include <filesystem>
#include <locale>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::filesystem::path ExecutableFolder(const char *argv0) {
#ifdef _WIN32
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    // A path that does not fit is cut and the length returned is MAX_PATH, so only a smaller one
    // means a whole path.
    if (length > 0 && length < MAX_PATH)
        return std::filesystem::path(module).parent_path();
#endif
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    return std::filesystem::absolute(argv0 != nullptr ? argv0 : "", error).parent_path();
}

kestran::platform::DecimalSeparator LocaleDecimalSeparator() {
    try {
        // The locale named by the environment may not exist, and its constructor then throws; the
        // run goes on with a point.
        return kestran::platform::DecimalSeparator::OfLocale(std::locale(""));
    } catch (const std::exception &) {
        return '.';
    }
}

} // namespace

int main(int argc, char *argv[]) {
    using namespace kestran::cli;
    // Comes before anything that opens a descriptor: the pipe made for the interrupts could
    // otherwise take the number of a closed standard stream.
    PrepareStandardStreams();
    CliEnvironment environment;
    environment.interrupts = InstallInterruptHandlers();
    // Passed on, not called here: until it runs, an interrupt still ends the process at once.
    environment.commandsStarting = EndStartUp;
    FileOutput out(StandardStream::Output, environment.interrupts);
    FileOutput err(StandardStream::Error, environment.interrupts);
    // Both outputs are built before the try block, so that the handler below can still write to
    // `err`.
    try {
        environment.executableFolder = ExecutableFolder(argc > 0 ? argv[0] : nullptr);
        environment.decimalSeparator = LocaleDecimalSeparator();
        environment.useRealLibrary = true;
        environment.recordByDefault = kestran::results::BuildKeepsRuns();
        // Drops the program name: argc 3 passes two words, and argc 0 an empty range.
        return RunCli({argv + (argc > 0 ? 1 : 0), argv + argc}, out, err, environment);
    } catch (const std::exception &error) {
        err.Write("kestran-cli: " + kestran::platform::PrintableText(error.what()) + "\n");
        return kestran::commandline::kExitFailure;
    }
}
