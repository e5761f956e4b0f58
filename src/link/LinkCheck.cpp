/*
 * Probes the single-wire bus for an echoed byte and, once it comes back, sets the bus mode that
 * later memory accesses depend on. The profile's number selects the registers and the mode for the
 * probe. Its status is then turned into the operator's line or into an Outcome, and an Outcome can
 * be turned back into a status where it proves one.
 */
#include "link/LinkCheck.h"

namespace kestran::link {

namespace {
constexpr uint8_t kEchoByte = 0x10;
constexpr int kProbeAttempts = 4;
constexpr uint32_t kSettleMilliseconds = 10;
} // namespace

LinkVariant LinkVariantFor(int32_t swireLaddr) {
    switch (swireLaddr) {
    case 1:
        return {0x50, 0xB3, 0xB2, 5};
    case 2:
        return {0xD0, 0x100C03, 0x100C02, 6};
    default:
        return {0x10, 0xB3, 0xB2, 3};
    }
}

LinkStatus LinkCheck(AdapterLibrary &adapter, platform::Clock &clock, Handle handle,
                     int32_t swireLaddr) {
    if (handle == 0)
        return LinkStatus::AdapterNotFound;
    const LinkVariant variant = LinkVariantFor(swireLaddr);

    const uint8_t echoByte = kEchoByte;
    adapter.WriteRegister(handle, 0xB2, &echoByte, 1, 1);
    adapter.WriteRegister(handle, 0x9FFF, &variant.modeByte, 1, 1);
    clock.Sleep(kSettleMilliseconds);

    // A read that delivers nothing leaves the reply as it was, which is no answer.
    uint8_t reply = 0;
    // Each attempt repeats the whole sequence, with no wait between attempts. The reply needs no
    // reset: a matching one returns at once, so a value left from an earlier attempt can never
    // pass as an echo.
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        adapter.SwireCommand(handle, variant.probeAddress, 1, 0xF00, 0, 0);
        adapter.SwireCommand(handle, 0, 1, 0x700, 0, 0);
        adapter.SwireCommand(handle, 0, 1, 0x700, 0, 0);
        adapter.WriteRegister(handle, variant.echoRegister, &echoByte, 1, 4);
        adapter.ReadRegister(handle, variant.echoRegister, &reply, 1, 4);
        if (reply == kEchoByte) {
            adapter.SetSwireMode(variant.busMode);
            // Memory accesses in another bus mode would not reach the DUT.
            return adapter.LastCallFailed() ? LinkStatus::NoSwireSlave : LinkStatus::Up;
        }
    }
    return LinkStatus::NoSwireSlave;
}

std::string_view StatusLine(LinkStatus status) {
    switch (status) {
    case LinkStatus::Up:
        return kSwireOk;
    case LinkStatus::AdapterNotFound:
        return kNotFound;
    case LinkStatus::NoSwireSlave:
        return kNoSwireSlave;
    }
    // Reached only by a value outside the enumerators, which counts as a link that is down.
    return kNoSwireSlave;
}

Outcome LinkOutcome(LinkStatus status) {
    switch (status) {
    case LinkStatus::Up:
        return {};
    case LinkStatus::AdapterNotFound:
        return Outcome::Failed(Failure::AdapterNotFound);
    case LinkStatus::NoSwireSlave:
        return Outcome::Failed(Failure::NoSwireSlave);
    }
    return Outcome::Failed(Failure::NoSwireSlave);
}

// Undoes LinkOutcome for its three results; another failure, such as Timeout, gives no status.
std::optional<LinkStatus> ProvenLinkStatus(const Outcome &outcome) {
    switch (outcome.Why()) {
    case Failure::None:
        return LinkStatus::Up;
    case Failure::AdapterNotFound:
        return LinkStatus::AdapterNotFound;
    case Failure::NoSwireSlave:
        return LinkStatus::NoSwireSlave;
    default:
        return std::nullopt;
    }
}

} // namespace kestran::link
