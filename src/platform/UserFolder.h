#pragma once
// The folders where a user's own files of Kestran go, as the desktop's conventions name them.

#include <filesystem>

namespace kestran::platform {

// $`xdgVariable`/kestran, else ~/`underHome`/kestran; on Windows %`windowsVariable`%\Kestran.
// Empty when neither the variable nor a home folder is set.
std::filesystem::path UserFolder(const char *xdgVariable, const char *underHome,
                                 const char *windowsVariable);

} // namespace kestran::platform
