#pragma once
// The chip a headless run works with, and what the window's lists would offer once that
// chip is selected: PA pins, power and RF mode names, wake-up pins, sleep captions.

#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"
#include "rf/PaSelection.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestran::cli {

struct PageLists {
    std::vector<std::string> txPins; // ComboBox5
    std::vector<std::string> rxPins; // ComboBox6
    std::vector<std::string> powerNames;
    std::vector<std::string> rfModeNames;
    std::vector<std::string> wakeUpIos;
    std::array<std::string, profiles::kPmButtonCount> sleepCaptions;
};

class ChipChoice {
public:
    // Reads the folder and selects `chip` (a file name as the chip selector lists it; the
    // first when left out). A missing folder prints the window's message on `err` and
    // leaves the all-zero profile. Throws profiles::ProfileError for a profile that cannot
    // be read, UsageError for a chip the folder does not hold.
    ChipChoice(const std::filesystem::path &folder, const std::optional<std::string> &chip,
               std::ostream &err);

    const profiles::CHIP_S &Profile() const;
    const profiles::MailboxMap &Mailbox() const { return mailbox_; }
    const PageLists &Lists() const { return lists_; }

    // The PA selectors with TX and RX picked by name (each left as the window starts it when
    // not given), the RX list following the TX choice in firmware PA mode. Throws UsageError
    // for a name the selector does not list.
    rf::PaSelection ChoosePa(bool ticked, const std::optional<std::string> &tx,
                             const std::optional<std::string> &rx) const;

private:
    std::unique_ptr<profiles::ProfileTable> table_;
    int index_ = -1;
    profiles::MailboxMap mailbox_;
    PageLists lists_;
};

// The position of `name` in `names` (the first match), -1 when it is not there.
int IndexOfName(const std::vector<std::string> &names, const std::string &name);

// As IndexOfName, but a missing name is a UsageError that lists what `what` offers.
int RequireName(const std::vector<std::string> &names, const std::string &name,
                std::string_view what);

} // namespace kestran::cli
