#include "platform/Version.h"

// The build defines KESTRAN_VERSION for this file alone, so that a new version recompiles
// one file.
#ifndef KESTRAN_VERSION
#error "KESTRAN_VERSION is not defined"
#endif

namespace kestran::platform {

std::string_view Version() {
    return KESTRAN_VERSION;
}

} // namespace kestran::platform
