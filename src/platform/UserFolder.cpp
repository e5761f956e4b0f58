#include "platform/UserFolder.h"

#include <cstdlib>
#include <optional>

namespace kestran::platform {

namespace {

std::optional<std::filesystem::path> Variable(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::filesystem::path(value);
}

} // namespace

std::filesystem::path UserFolder(const char *xdgVariable, const char *underHome,
                                 const char *windowsVariable) {
#ifdef _WIN32
    (void)xdgVariable;
    (void)underHome;
    if (auto folder = Variable(windowsVariable))
        return *folder / "Kestran";
    return {};
#else
    (void)windowsVariable;
    if (auto folder = Variable(xdgVariable))
        return *folder / "kestran";
    if (auto home = Variable("HOME"))
        return *home / underHome / "kestran";
    return {};
#endif
}

} // namespace kestran::platform
