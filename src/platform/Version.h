#pragma once
// The release of Kestran that this build is, as "major.minor.patch" from the build's
// project version; the window caption shows its major and minor.

#include <string_view>

namespace kestran::platform {

std::string_view Version();

} // namespace kestran::platform
