/*
 * Fills the selector lists from the chosen chip profile and turns names from the command line into
 * positions in them. The ChipChoice constructor scans the folder, settles index_ and only then
 * reads Profile(), which depends on index_, to fill lists_ and the mailbox. ChoosePa later picks
 * pins from those lists, and RequireName makes a name outside its list a usage error that shows
 * what the list holds.
 */
#include "cli/ChipChoice.h"

#include "cli/UsageError.h"
#include "profiles/ProfileFolder.h"
#include "profiles/Utility.h"
#include "rf/PaControl.h"

#include <algorithm>

namespace kestran::cli {

namespace {

constexpr std::string_view kNoProfileFolder = " Don't find config folder !Please Check Path!";
// The sleep buttons' captions as the form is designed, kept when no folder is found.
constexpr std::array<std::string_view, profiles::kPmButtonCount> kDesignCaptions = {
    "deep", "suspend", "deep with retension "};

// The first `count` names of a fixed table, never more than it holds.
template <size_t N>
std::vector<std::string> FirstNames(const std::array<std::string, N> &names, int32_t count) {
    // The count comes from the profile, so it is held to the table at both ends: for a table of 4,
    // counts of -1, 3 and 9 give 0, 3 and 4 names.
    const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(N)));
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::string JoinNames(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// The PA selectors as a chip selection fills them: firmware PA mode lists the pa_pin
// names (RX without the TX choice), direct PA mode the pin table in both.
void FillPaPins(const profiles::CHIP_S &profile, PageLists &lists) {
    // The RX names depend on the TX choice in this mode. They are built here for TX position 0,
    // the default; ChoosePa builds them again when a TX pin is named.
    if (profile.pa_enable) {
        lists.txPins = profiles::ExpandPinList(profiles::Value(profile.pa_pin).Split(","));
        lists.rxPins = rf::RebuildRxPins(lists.txPins, 0, {}).names;
        return;
    }
    // The clamp keeps n below kMaxPins whatever count the profile states.
    const int count = std::clamp<int32_t>(profile.GPIO_CNT, 0, profiles::kMaxPins);
    for (int n = 0; n < count; ++n)
        lists.txPins.push_back(profile.pins[static_cast<size_t>(n)].name);
    lists.rxPins = lists.txPins;
}

} // namespace

// With duplicate names the first one wins; -1 means not found.
int IndexOfName(const std::vector<std::string> &names, const std::string &name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int RequireName(const std::vector<std::string> &names, const std::string &name,
                std::string_view what) {
    const int index = IndexOfName(names, name);
    if (index < 0)
        throw UsageError("'" + name + "' is not in the " + std::string(what) + " list (" +
                         JoinNames(names) + ")");
    return index;
}

ChipChoice::ChipChoice(const std::filesystem::path &folder, const std::optional<std::string> &chip,
                       std::ostream &err)
    : table_(std::make_unique<profiles::ProfileTable>()) {
    std::error_code error;
    // The error_code overload does not throw, so a folder that cannot be examined is treated like
    // one that is not there.
    if (!std::filesystem::is_directory(folder, error)) {
        err << kNoProfileFolder << '\n';
        // A missing folder is fatal only when a chip was named. Otherwise the choice goes on with
        // the design captions, and this constructor fills no other list.
        if (chip)
            throw UsageError("unknown chip '" + *chip + "': there is no profile folder");
        std::copy(kDesignCaptions.begin(), kDesignCaptions.end(), lists_.sleepCaptions.begin());
        return;
    }
    const profiles::ScanResult scan = profiles::ScanProfileFolder(folder, *table_);
    for (const std::string &note : scan.notes)
        err << "kestran-cli: " << note << '\n';
    // A chip is named by its profile's file name. With none named the first file found is taken,
    // and -1 stands for an empty folder: among a.ini and b.ini, "b.ini" gives 1 and no name gives
    // 0.
    index_ = chip ? RequireName(scan.fileNames, *chip, "chip") : (scan.fileNames.empty() ? -1 : 0);

    const profiles::CHIP_S &profile = Profile();
    profiles::SelectMailboxFamily(mailbox_, profile.swire_laddr);
    FillPaPins(profile, lists_);
    lists_.powerNames = FirstNames(profile.power_levels.name, profile.power_levels.cnt);
    lists_.rfModeNames = FirstNames(profile.rf_modes.name, profile.rf_modes.cnt);
    lists_.wakeUpIos = FirstNames(profile.wake_up_io_names, profile.wake_up_io_cnt);
    for (size_t k = 0; k < lists_.sleepCaptions.size(); ++k)
        lists_.sleepCaptions[k] = profile.pm_buttons[k].name;
}

const profiles::CHIP_S &ChipChoice::Profile() const {
    return profiles::SelectedProfile(*table_, index_);
}

rf::PaSelection ChipChoice::ChoosePa(bool ticked, const std::optional<std::string> &tx,
                                     const std::optional<std::string> &rx) const {
    rf::PaSelection pa;
    pa.ticked = ticked;
    // Without a name the first pin is taken; an empty list gives -1, and the text is then not set.
    pa.txIndex = tx ? RequireName(lists_.txPins, *tx, "TX pin") : (lists_.txPins.empty() ? -1 : 0);
    if (pa.txIndex >= 0)
        pa.txText = lists_.txPins[static_cast<size_t>(pa.txIndex)];

    // A copy, because a TX choice may replace the names for this call while lists_ stays as the
    // profile filled it.
    std::vector<std::string> rxPins = lists_.rxPins;
    int rxDefault = rxPins.empty() ? -1 : 0;
    // Naming a TX pin changes which pins RX may offer. The rebuild is told the pin RX shows so far
    // and gives back the new names with the position selected among them. In direct PA mode both
    // lists are the pin table and nothing is rebuilt.
    if (tx && Profile().pa_enable) {
        const std::string shownRx = rxPins.empty() ? std::string() : rxPins.front();
        rf::RxPinChoice rebuilt = rf::RebuildRxPins(lists_.txPins, pa.txIndex, shownRx);
        rxPins = std::move(rebuilt.names);
        rxDefault = rxPins.empty() ? -1 : rebuilt.selected;
    }
    // Looked up in the rebuilt names, so the RX pin is checked against what the TX choice leaves,
    // not against the profile's first list.
    pa.rxIndex = rx ? RequireName(rxPins, *rx, "RX pin") : rxDefault;
    if (pa.rxIndex >= 0)
        pa.rxText = rxPins[static_cast<size_t>(pa.rxIndex)];
    return pa;
}

} // namespace kestran::cli
