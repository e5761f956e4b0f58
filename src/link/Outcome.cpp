/*
 * Turns a failure into a few words and streams an Outcome as text. The stream operator takes its
 * words from FailureText, so a failure reads the same wherever it is printed. A new enumerator
 * needs its own case, or it falls through to the general word at the end.
 */
#include "link/Outcome.h"

#include <ostream>

namespace kestran::link {

std::string_view FailureText(Failure failure) {
    switch (failure) {
    case Failure::None:
        return "ok";
    case Failure::AdapterNotFound:
        return "no adapter";
    case Failure::NoSwireSlave:
        return "no DUT on the single-wire bus";
    case Failure::ReadBackMismatch:
        return "read-back mismatch";
    case Failure::CallFailed:
        return "adapter call failed";
    case Failure::Timeout:
        return "start slot busy until the timeout";
    case Failure::NoUsbDevice:
        return "no USB board";
    case Failure::EraseError:
        return "flash not erased";
    case Failure::IdMismatch:
        return "ID read back wrong";
    case Failure::NoTxBoard:
        return "no PER TX board";
    case Failure::NoRxBoard:
        return "no PER RX board";
    case Failure::TxBoardSilent:
        return "PER TX board does not answer";
    case Failure::RxBoardSilent:
        return "PER RX board does not answer";
    case Failure::NoCount:
        return "cycles without a count";
    case Failure::NoPinSelected:
        return "no PA pin selected";
    case Failure::BadRegister:
        return "bad register address";
    case Failure::Refused:
        return "refused";
    case Failure::Interrupted:
        return "interrupted";
    }
    // Stands after the switch and not as a default case, so that a compiler can still warn about
    // an enumerator without a case.
    return "failed";
}

std::ostream &operator<<(std::ostream &out, const Outcome &outcome) {
    // Success prints "ok" without a prefix; Failure::Timeout, for example, prints "failed: start
    // slot busy until the timeout".
    if (outcome.Ok())
        return out << FailureText(Failure::None);
    return out << "failed: " << FailureText(outcome.Why());
}

} // namespace kestran::link
