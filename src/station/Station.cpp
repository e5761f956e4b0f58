/*
 * Holds the selected chip and keeps its page lists and mailbox addresses in step with it. StartUp
 * and ChooseChip both end in Select, which replaces these together and hands the matching board
 * description to a simulated bench. ChoosePa then looks pin names up in those page lists. Bench
 * work started here goes through RunOnBench, so a front end can run it in order with its own
 * commands.
 */
#include "station/Station.h"

#include "platform/PrintableText.h"
#include "profiles/ProfileFolder.h"
#include "rf/PaControl.h"
#include "sim/BoardDescription.h"

#include <algorithm>

namespace kestran::station {

namespace {

std::string JoinNames(const std::vector<std::string> &names) {
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// The item index a selector shows: its first item, -1 when it is empty.
int FirstItem(const std::vector<std::string> &items) {
    return items.empty() ? -1 : 0;
}

} // namespace

// The match is exact, case included, and the first of equal names wins. With the items PA0 and
// PA1, the TX pin name PA9 gives "'PA9' is not in the TX pin list (PA0, PA1)"; an empty list reads
// "(none)".
int RequireItem(const std::vector<std::string> &items, const std::string &name,
                std::string_view what) {
    const auto found = std::find(items.begin(), items.end(), name);
    if (found == items.end())
        throw ChoiceError(platform::PrintableText("'" + name + "' is not in the " +
                                                  std::string(what) + " list (" + JoinNames(items) +
                                                  ")"));
    return static_cast<int>(found - items.begin());
}

Station::Station(Backend backend)
    : backend_(std::move(backend)), table_(std::make_unique<profiles::ProfileTable>()) {}

Station::~Station() = default;

bool Station::StartUp(const std::filesystem::path &profileFolder) {
    // With an error_code, is_directory does not throw: a path that cannot be examined counts as a
    // missing folder.
    std::error_code error;
    if (!std::filesystem::is_directory(profileFolder, error))
        return false;
    profiles::ScanResult scan = profiles::ScanProfileFolder(profileFolder, *table_);
    chipNames_ = std::move(scan.fileNames);
    scanNotes_ = std::move(scan.notes);
    // An empty folder leaves nothing selected: the all-zero record stands for it.
    Select(chipNames_.empty() ? -1 : 0, StartUpPages(table_->front()));
    return true;
}

void Station::ChooseChip(int index) {
    Select(index, ChosenChipPages(ProfileAt(index)));
}

// selected_ is set first because Profile() finds the record through it. The board description is
// built here and captured by value, so work that is queued still carries this chip when another is
// chosen meanwhile.
void Station::Select(int index, PageState pages) {
    selected_ = index;
    pages_ = std::move(pages);
    const profiles::CHIP_S &chip = Profile();
    profiles::SelectMailboxFamily(mailbox_, chip.swire_laddr);
    // The simulated boards are always of the chip type selected.
    if (sim::SimulatedBench *bench = backend_.Simulated())
        RunOnBench([bench, board = sim::DescribeChip(chip)] { bench->SetChipUnderTest(board); });
}

void Station::SetBenchExecutor(std::function<void(BenchWork)> executor) {
    benchExecutor_ = std::move(executor);
}

void Station::WatchAdapterName(std::function<void(const std::string &)> observer) {
    RunOnBench([this, observer] { backend_.WatchName(observer); });
}

void Station::RunOnBench(BenchWork work) const {
    if (benchExecutor_)
        benchExecutor_(std::move(work));
    else
        work();
}

const profiles::CHIP_S &Station::ProfileAt(int index) const {
    return profiles::SelectedProfile(*table_, index);
}

int Station::ChipIndex(const std::string &name) const {
    return RequireItem(chipNames_, name, "chip");
}

rf::PaSelection Station::ChoosePa(bool ticked, const std::optional<std::string> &tx,
                                  const std::optional<std::string> &rx) const {
    rf::PaSelection pa;
    pa.ticked = ticked;
    pa.txIndex = tx ? RequireItem(pages_.txPins, *tx, "TX pin") : FirstItem(pages_.txPins);
    if (pa.txIndex >= 0)
        pa.txText = pages_.txPins[static_cast<size_t>(pa.txIndex)];

    // A copy, because the rebuild below serves this one choice and must leave the lists on the
    // pages alone.
    std::vector<std::string> rxPins = pages_.rxPins;
    int rxShown = FirstItem(rxPins);
    if (tx && Profile().pa_enable) {
        rf::RxPinChoice rebuilt = rf::RebuildRxPins(
            pages_.txPins, pa.txIndex, rxPins.empty() ? std::string() : rxPins.front());
        rxPins = std::move(rebuilt.names);
        rxShown = rxPins.empty() ? -1 : rebuilt.selected;
    }
    // The name is looked up in the list as rebuilt, so an RX pin that the TX choice removed is a
    // ChoiceError.
    pa.rxIndex = rx ? RequireItem(rxPins, *rx, "RX pin") : rxShown;
    if (pa.rxIndex >= 0)
        pa.rxText = rxPins[static_cast<size_t>(pa.rxIndex)];
    return pa;
}

link::CommandContext Station::Context(log::LogSink &pageLog) const {
    return {Bench(), Profile(), mailbox_, pageLog};
}

} // namespace kestran::station
