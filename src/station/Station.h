#pragma once
// One bench station: the profile table and the chip selected in it, the command block's
// addresses for that chip, what the pages offer, the adapter backend, and the PER run.
// The window and kestran-cli are thin layers over it: they show its state, pass the
// operator's choices in, and run the page commands through its Context.

#include "link/Bench.h"
#include "log/LogSink.h"
#include "per/PerRun.h"
#include "profiles/ChipProfile.h"
#include "profiles/MailboxMap.h"
#include "rf/PaSelection.h"
#include "station/Backend.h"
#include "station/PageState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::station {

// The one message of a missing profile folder.
inline constexpr std::string_view kNoProfileFolder =
    " Don't find config folder !Please Check Path!";

// A name the operator chose that the list does not hold; what() lists what it holds.
class ChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Station {
public:
    explicit Station(Backend backend);
    ~Station();

    // Reads `profileFolder` and selects its first profile, as the window does when it
    // starts. False (and the designed pages, no chip) when the folder does not exist.
    // Throws profiles::ProfileError for a profile that cannot be read.
    bool StartUp(const std::filesystem::path &profileFolder);
    // The operator chooses the chip at `index` of the chip selector.
    void ChooseChip(int index);

    // The chip selector's items: the profile files read, in table order.
    const std::vector<std::string> &ChipNames() const { return chipNames_; }
    // What the profile scan left out because of capacities, one sentence each.
    const std::vector<std::string> &ScanNotes() const { return scanNotes_; }
    int SelectedIndex() const { return selected_; }
    // The selected profile; an all-zero record when none is selected.
    const profiles::CHIP_S &Profile() const { return ProfileAt(selected_); }
    // The profile at a chip selector index; an all-zero record outside the table.
    const profiles::CHIP_S &ProfileAt(int index) const;
    const profiles::MailboxMap &Mailbox() const { return mailbox_; }
    const PageState &Pages() const { return pages_; }

    // The index of `name` in the chip selector; ChoiceError when it is not there.
    int ChipIndex(const std::string &name) const;
    // The PA selectors with TX and RX chosen by name, each left as the pages show it when
    // not given; in firmware PA mode the RX list follows the TX choice. ChoiceError for a
    // name the selector does not list.
    rf::PaSelection ChoosePa(bool ticked, const std::optional<std::string> &tx,
                             const std::optional<std::string> &rx) const;

    // One command's world, its lines going to `pageLog`.
    link::CommandContext Context(log::LogSink &pageLog) const;
    link::Bench Bench() const { return {backend_.Adapter(), backend_.Clock()}; }
    // Work that reaches the adapter or the simulated bench: run at once unless a front end
    // that keeps the adapter on a thread of its own has given where to run it, behind the
    // commands queued before it. Empty `executor`: at once again.
    using BenchWork = std::function<void()>;
    void SetBenchExecutor(std::function<void(BenchWork)> executor);
    void RunOnBench(BenchWork work) const;
    const Backend &Adapter() const { return backend_; }
    // Tells `observer` each new name of the backend (Backend::WatchName); set where the bench
    // work goes, as the backend is called there.
    void WatchAdapterName(std::function<void(const std::string &)> observer);
    // The PER run holds the boards' handles: it goes where the bench work goes.
    per::PerRun &Per() { return perRun_; }
    const per::PerRun &Per() const { return perRun_; }

private:
    void Select(int index, PageState pages);

    Backend backend_;
    std::unique_ptr<profiles::ProfileTable> table_;
    std::vector<std::string> chipNames_;
    std::vector<std::string> scanNotes_;
    int selected_ = -1;
    profiles::MailboxMap mailbox_;
    PageState pages_ = DesignedPages();
    per::PerRun perRun_;
    std::function<void(BenchWork)> benchExecutor_;
};

// The position of `name` in `items`; ChoiceError naming `what` and the items otherwise.
int RequireItem(const std::vector<std::string> &items, const std::string &name,
                std::string_view what);

} // namespace kestran::station
