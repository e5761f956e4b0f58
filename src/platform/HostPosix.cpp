#ifndef _WIN32

#include "platform/Host.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace kestran::platform {

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

std::string UserName() {
    if (const passwd *user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr)
        return user->pw_name;
    return {};
}

int64_t ProcessId() {
    return getpid();
}

bool ProcessMayRun(int64_t pid) {
    return pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace kestran::platform

#endif
