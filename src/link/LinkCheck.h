#pragma once
// Proves that an EVK and a DUT answer on the single-wire bus, and sets the bus mode.

#include "link/AdapterLibrary.h"
#include "link/Outcome.h"
#include "platform/Clock.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestran::link {

enum class LinkStatus { Up = 0, AdapterNotFound = 1, NoSwireSlave = 2 };

inline constexpr std::string_view kSwireOk = "VK58 EVK: Swire OK";
inline constexpr std::string_view kNotFound = "VK58 EVK: Not Found";
inline constexpr std::string_view kNoSwireSlave = "VK58 EVK: No Swire Slave Device";

// The constants a link variant (the profile's swire_laddr) selects. Only 1 and 2 differ
// from the default.
struct LinkVariant {
    uint8_t modeByte;      // written to 0x9FFF
    uint32_t probeAddress; // SwireCommand 0xF00 target
    uint32_t echoRegister; // where the DUT echoes 0x10
    uint32_t busMode;      // SetSwireMode on success
};
LinkVariant LinkVariantFor(int32_t swireLaddr);

// Runs the check with a handle just returned by OpenAdapter. Prints nothing.
LinkStatus LinkCheck(AdapterLibrary &adapter, platform::Clock &clock, Handle handle,
                     int32_t swireLaddr);

// The status line the operator sees for a result.
std::string_view StatusLine(LinkStatus status);

// Carried out when the link is up; AdapterNotFound or NoSwireSlave otherwise.
Outcome LinkOutcome(LinkStatus status);
// The status a link check's outcome proves; none when the check did not get that far (a call
// that did not go through proves nothing of the link).
std::optional<LinkStatus> ProvenLinkStatus(const Outcome &outcome);

} // namespace kestran::link
