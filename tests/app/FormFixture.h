#pragma once
// Builds the main window offscreen on a profile folder of the test's own and a station over
// a simulated bench on a manual clock; messages are collected instead of shown.

#include "app/widgets/LogView.h"
#include "app/window/Unit1.h"
#include "campaign/WallClock.h"
#include "platform/Clock.h"
#include "sim/SimulatedBench.h"
#include "support/ExpectViolations.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The fixtures drive the window's own types by their names.
using namespace kestran::app;

class QAction;
class QComboBox;

// The keys of one profile file; empty lists and false flags leave their keys out.
struct ChipIni {
    std::vector<std::string> pins{}; // each pin gets valid registers
    std::vector<std::string> powers{};
    std::vector<std::string> modes{};
    std::vector<std::string> wakeUps{};
    int swireLaddr = 0;
    bool pmPage = false;
    bool perPage = false;
    std::array<std::pair<std::string, bool>, 3> pmButtons{};
    bool pa = false;
    std::string paPin{};
};

std::string IniText(const ChipIni &chip);

// A memo's lines; none for an empty memo.
QStringList MemoLines(const LogView &memo);

// The count of each settled block of a PER log: the count line right above "@ PER:".
std::vector<int> SettledCounts(const QStringList &lines);

// The action of `widget` (its context menu's) with `text`; nullptr when it has none.
QAction *FindAction(const QWidget &widget, const QString &text);

// A file's bytes; empty when it cannot be read.
QByteArray ReadFile(const QString &path);

// A list's item texts, in order.
QStringList ListItems(const QComboBox &list);

// What the operator does when choosing item `index` of a list.
void Choose(QComboBox &list, int index);

// Clicks, choices, ticks and timer ticks of a window opened here wait for the bench thread
// before they return, as they did when the adapter was called on the window's thread: the
// memos and the bench are then as the command left them. Handlers called directly, and
// work queued while `waitForBench` is false, are waited for with form->WaitForBench().
class FormFixture : public ::testing::Test {
protected:
    FormFixture();

    // Writes config/<fileName> (creating config/).
    void WriteProfile(const std::string &fileName, const std::string &text);
    void WriteProfile(const std::string &fileName, const ChipIni &chip) {
        WriteProfile(fileName, IniText(chip));
    }
    void MakeEmptyConfigFolder();
    // Builds the window on the folder as it is now (or on `profileFolder`, as --config gives).
    TForm1 &Open(const QString &profileFolder = {});

    QTemporaryDir base;
    kestran::platform::ManualClock clock;
    kestran::sim::SimulatedBench bench{clock};
    QStringList messages;
    // The yes-or-no questions the window asked, and what each is answered.
    QStringList questions;
    bool answer = true;
    // What the window's save dialogs answer, in turn; an empty list cancels.
    QStringList saveAnswers;
    // The paths the window's save dialogs suggested, in turn.
    QStringList saveSuggestions;
    // The calendar time that stamps the PER results; it moves only when a test moves it.
    kestran::campaign::ManualWallClock wallClock{kestran::campaign::WallTime{} +
                                                 std::chrono::hours(24 * 365 * 55)};
    bool waitForBench = true;
    // The clock the commands wait on; `clock` unless a test puts another in before Open.
    kestran::platform::Clock *commandClock = &clock;
    // The window's backend when a test gives one before Open; `bench` borrowed otherwise.
    std::function<kestran::station::Backend()> makeBackend;
    // Where the window records its runs; nowhere unless a test says.
    WindowRecords::Options records;
    // The window's station, over `bench` or makeBackend's.
    std::unique_ptr<kestran::station::Station> station;
    std::unique_ptr<TForm1> form;
};
