// The bench station: what start-up and a chip choice make of a profile folder, the PA
// choice by names, and the simulated boards following the chip.

#include "station/Station.h"

#include "link/LinkCheck.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::station {
namespace {

using Names = std::vector<std::string>;

// Direct PA pins PC0 and PC1, and firmware PA pins PB4, PD2, PD3 in "pa.ini"; a variant-2
// chip in "z.ini".
class StationTest : public ::testing::Test {
protected:
    // The station is already built when this body runs, but it reads no profile until StartUp is
    // given the folder. The files go into a subfolder so that tests can use a missing or an empty
    // folder beside it.
    StationTest() {
        std::filesystem::create_directory(folder.path() / "config");
        folder.Write("config/pa.ini",
                     "[common]\nGPIO_CNT=2\nswire_laddr=1\n"
                     "[ITEM0]\nname=PC0\ngpio=800586[0]\noen=800582[0]\nie=800581[0]\n"
                     "output=800583[0]\n"
                     "[ITEM1]\nname=PC1\ngpio=800586[1]\noen=800582[1]\nie=800581[1]\n"
                     "output=800583[1]\n"
                     "[PA]\nEnable=1\npa_pin=PB4, PD:2-3\n"
                     "[power_lever]\ncnt=2\nname0=7dbm\nname1=0dbm\n"
                     "[pm]\npage_enable=1\nbutton1_name=nap\nbutton1_enable=1\n");
        // Listed after "pa.ini", so it has index 1.
        folder.Write("config/z.ini", "[common]\nswire_laddr=2\n[per]\nper_enable=1\n");
    }
    std::filesystem::path Config() const { return folder.path() / "config"; }

    profiles::TempFolder folder;
    platform::ManualClock clock;
    sim::SimulatedBench bench{clock};
    // Borrows the bench and the clock, so it is declared after them: members are destroyed in
    // reverse order, and the station goes first.
    Station station{Backend::Borrow(bench, clock, &bench)};
};

// Start-up selects the first chip but fills both pin lists with the names of its GPIO items. Only
// ChooseChip, even for the index already selected, puts the firmware PA pins there. "PD:2-3"
// expands to PD2 and PD3, and RX lacks PB4 because TX has it selected.
TEST_F(StationTest, StartUpListsPinNamesAndAChipChoiceThePaPins) {
    ASSERT_TRUE(station.StartUp(Config()));
    EXPECT_EQ(station.ChipNames(), (Names{"pa.ini", "z.ini"}));
    EXPECT_EQ(station.SelectedIndex(), 0);
    EXPECT_EQ(station.Pages().txPins, (Names{"PC0", "PC1"}));
    EXPECT_EQ(station.Pages().rxPins, (Names{"PC0", "PC1"}));
    EXPECT_EQ(station.Pages().powerNames, (Names{"7dbm", "0dbm"}));
    EXPECT_TRUE(station.Pages().pmPage);
    EXPECT_FALSE(station.Pages().perPage);
    EXPECT_EQ(station.Pages().sleepButtons[1].caption, "nap");
    EXPECT_TRUE(station.Pages().sleepButtons[1].shown);
    EXPECT_FALSE(station.Pages().sleepButtons[0].shown);
    // From swire_laddr=1 in the profile, which puts the command block at 0x40000.
    EXPECT_EQ(station.Mailbox().Address(profiles::Slot::Start), 0x40006u);

    station.ChooseChip(0);
    EXPECT_EQ(station.Pages().txPins, (Names{"PB4", "PD2", "PD3"}));
    EXPECT_EQ(station.Pages().rxPins, (Names{"PD2", "PD3"}));
}

// A missing folder makes StartUp return false and leaves the built-in state: pages shown, default
// captions, and the mailbox in the 0x8000 block.
TEST_F(StationTest, WithoutAFolderThePagesStayAsDesigned) {
    EXPECT_FALSE(station.StartUp(folder.path() / "missing"));
    EXPECT_EQ(station.SelectedIndex(), -1);
    EXPECT_TRUE(station.Profile().file_name.empty());
    EXPECT_TRUE(station.Pages().pmPage);
    EXPECT_EQ(station.Pages().sleepButtons[2].caption, "deep with retension ");
    EXPECT_EQ(station.Mailbox().Address(profiles::Slot::Start), 0x8006u);
}

// Unlike a missing folder, an empty one counts as a successful start, yet with no profile to show,
// the pages are hidden and the captions emptied.
TEST_F(StationTest, AnEmptyFolderHidesThePagesAndSelectsNothing) {
    std::filesystem::create_directory(folder.path() / "empty");
    ASSERT_TRUE(station.StartUp(folder.path() / "empty"));
    EXPECT_TRUE(station.ChipNames().empty());
    EXPECT_EQ(station.SelectedIndex(), -1);
    EXPECT_FALSE(station.Pages().pmPage);
    EXPECT_FALSE(station.Pages().perPage);
    EXPECT_FALSE(station.Pages().sleepButtons[0].shown);
    EXPECT_EQ(station.Pages().sleepButtons[0].caption, "");
}

TEST_F(StationTest, PaChoiceByNameFollowsTheWindowsLists) {
    ASSERT_TRUE(station.StartUp(Config()));
    // Needed before any PA choice by name, since after start-up alone the lists still hold PC0 and
    // PC1.
    station.ChooseChip(0);
    struct Case {
        std::optional<std::string> tx, rx;
        std::string txText, rxText;
        int rxIndex;
    };
    // An unset name leaves the choice to the list's first entry. With PD2 taken by TX, the RX list
    // is PB4, PD3, so PD3 has index 1.
    for (const Case &c : std::vector<Case>{
             {{}, {}, "PB4", "PD2", 0},
             // Choosing PD2 for TX takes it out of the RX list, which then shows its first.
             {"PD2", {}, "PD2", "PB4", 0},
             {"PD2", "PD3", "PD2", "PD3", 1},
         }) {
        const rf::PaSelection pa = station.ChoosePa(true, c.tx, c.rx);
        EXPECT_EQ(pa.txText, c.txText);
        EXPECT_EQ(pa.rxText, c.rxText);
        EXPECT_EQ(pa.rxIndex, c.rxIndex);
    }
    // PD2 is no longer in the RX list once TX has it, and PC0 is a direct pin, not one of the
    // firmware PA pins; both are refused with ChoiceError.
    EXPECT_THROW(station.ChoosePa(true, "PD2", "PD2"), ChoiceError);
    EXPECT_THROW(station.ChoosePa(true, "PC0", {}), ChoiceError);
    EXPECT_THROW(station.ChipIndex("nope.ini"), ChoiceError);
    EXPECT_EQ(station.ChipIndex("z.ini"), 1);
}

TEST_F(StationTest, TheSimulatedBoardsAreOfTheChipSelected) {
    ASSERT_TRUE(station.StartUp(Config()));
    // Goes to the other chip first and then back, so both rounds change the boards. The link is
    // checked with the variant of the selected profile, 2 and then 1.
    for (const int chip : {1, 0}) {
        station.ChooseChip(chip);
        const int32_t variant = station.Profile().swire_laddr;
        const link::Handle handle = bench.OpenAdapter(link::kAdapterIndex);
        EXPECT_EQ(link::LinkCheck(bench, clock, handle, variant), link::LinkStatus::Up) << chip;
    }
}

// A front end with a bench thread gets the chip's boards as work to run there, in turn;
// until it runs, the bench keeps the boards of the chip before.
TEST_F(StationTest, ChipChoiceGivesTheBenchWorkToTheExecutorGiven) {
    std::vector<Station::BenchWork> handed;
    // Set before StartUp, because start-up hands over work as well: one piece from it and one from
    // ChooseChip make the two.
    station.SetBenchExecutor([&](Station::BenchWork work) { handed.push_back(std::move(work)); });
    ASSERT_TRUE(station.StartUp(Config()));
    station.ChooseChip(1);
    ASSERT_EQ(handed.size(), 2u);
    // The station's own mailbox follows the choice at once; only the boards wait for the work to
    // run.
    EXPECT_EQ(station.Mailbox().Text(profiles::Slot::Command), "c0000007");

    const link::Handle handle = bench.OpenAdapter(link::kAdapterIndex);
    const auto linkTo = [&](int32_t variant) {
        return link::LinkCheck(bench, clock, handle, variant);
    };
    EXPECT_EQ(linkTo(0), link::LinkStatus::Up); // nothing ran yet: the bench as built
    // Run in the order handed over: start-up's variant 1 first, then variant 2, which is the one
    // that stays.
    for (Station::BenchWork &work : handed)
        work();
    EXPECT_EQ(linkTo(2), link::LinkStatus::Up);

    // With an empty executor the work runs within ChooseChip itself, so nothing more is handed
    // over and the boards have variant 1 as soon as it returns.
    station.SetBenchExecutor({});
    station.ChooseChip(0);
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(linkTo(1), link::LinkStatus::Up);
}

} // namespace
} // namespace kestran::station
