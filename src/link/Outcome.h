#pragma once
// How a command ended: carried out, or failed and why. Front ends decide from this, never
// from the text of a log line: the window may ignore it, the runner maps it to its exit
// status.

#include <iosfwd>
#include <string_view>

namespace kestran::link {

enum class Failure {
    None,
    AdapterNotFound,  // "VK58 EVK: Not Found"
    NoSwireSlave,     // the link check's probes got no echo
    ReadBackMismatch, // a slot read back other than written
    CallFailed,       // an adapter call that did not act (AdapterLibrary::LastCallFailed)
    Timeout,          // the start slot stayed busy
    NoUsbDevice,      // ID burning: no board at USB target 0xFFFF
    EraseError,       // ID burning: the sector did not read erased
    IdMismatch,       // ID burning: the ID read back other than written
    NoTxBoard,        // PER: no TX board opened
    NoRxBoard,        // PER: no RX board opened
    TxBoardSilent,    // PER: the TX board did not answer its probe, a setting or a cycle
    RxBoardSilent,    // PER: the RX board did not answer its probe, a setting or a cycle
    NoCount,          // PER: cycles whose count could not be read
    NoPinSelected,    // direct PA mode: a pin selector has no pin entry
    BadRegister,      // a pin register text that is not a hex address
    Refused,          // the front end refused the command (e.g. a page the profile hides)
    Interrupted,      // stopped by the operator before its end
};

// A few words for a failure, e.g. "no adapter"; "ok" for none.
std::string_view FailureText(Failure failure);

class Outcome {
public:
    Outcome() = default; // carried out
    static Outcome Failed(Failure why) { return Outcome(why); }

    bool Ok() const { return why_ == Failure::None; }
    Failure Why() const { return why_; }
    // The first failure of the two: a command that goes on after a step failed still
    // reports that step.
    Outcome &Also(const Outcome &later) {
        if (Ok())
            why_ = later.why_;
        return *this;
    }
    bool operator==(const Outcome &) const = default;

private:
    explicit Outcome(Failure why) : why_(why) {}
    Failure why_ = Failure::None;
};

// "ok", or "failed: " and the failure's words; for traces and test messages.
std::ostream &operator<<(std::ostream &out, const Outcome &outcome);

} // namespace kestran::link
