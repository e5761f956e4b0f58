// kestran-cli: the page commands without a window, for automated bench runs.

#include "cli/RunCli.h"
#include "cli/UsageError.h"

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <locale>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

volatile std::sig_atomic_t interruptSignal = 0;

extern "C" void OnInterrupt(int signal) {
    interruptSignal = signal;
}

std::filesystem::path ExecutableFolder(const char *argv0) {
#ifdef _WIN32
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return std::filesystem::path(module).parent_path();
#endif
    std::error_code error;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
    return std::filesystem::absolute(argv0 != nullptr ? argv0 : "", error).parent_path();
}

char LocaleDecimalSeparator() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception &) {
        return '.';
    }
}

} // namespace

int main(int argc, char *argv[]) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    try {
        kestran::cli::CliEnvironment environment;
        environment.executableFolder = ExecutableFolder(argc > 0 ? argv[0] : nullptr);
        environment.interrupted = [] { return interruptSignal != 0; };
        environment.decimalSeparator = LocaleDecimalSeparator();
        environment.useRealLibrary = true;
        return kestran::cli::RunCli({argv + (argc > 0 ? 1 : 0), argv + argc}, std::cout, std::cerr,
                                    environment);
    } catch (const std::exception &error) {
        std::cerr << "kestran-cli: " << error.what() << '\n';
        return kestran::cli::kExitFailure;
    }
}
