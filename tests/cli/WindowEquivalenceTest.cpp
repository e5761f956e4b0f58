// For one command of each page (and the PA and conversion paths), kestran-cli prints exactly
// the lines the window's memo holds after the same clicks on a bench prepared the same way;
// a message the window would show is what the runner prints on standard error.

#include "CliRun.h"

#include "app/widgets/LogView.h"
#include "app/window/Unit1.h"
#include "per/PerRun.h"
#include "profiles/TempFolder.h"
#include "sim/SimFaults.h"
#include "support/QtTestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kestran::app;

namespace kestran::cli {
namespace {

// What the operator does when choosing an item by its text.
void Choose(QComboBox &list, const char *text) {
    const int index = list.findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    list.setCurrentIndex(index);
    emit list.activated(index);
}

// The PER run as the window's timers drive it: `cycles` complete meter cycles, then "Stop".
// Each handler's step is let finish on the bench before the clock moves on.
void RunPerCycles(TForm1 &form, platform::ManualClock &clock, int cycles) {
    form.Button9Click();
    form.WaitForBench();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        clock.Advance(1000);
        form.Timer1Timer();
        form.WaitForBench();
        do {
            clock.Advance(500);
            form.Timer2Timer();
            form.WaitForBench();
        } while (!form.Timer1->isActive());
    }
    form.Button10Click();
}

// The runner's lines without the summary block that ends its PER run: the window's own
// summary after "Stop" is its page's to show.
Lines WithoutSummary(const Lines &out) {
    const auto summary = std::find(out.begin(), out.end(), "@ PER summary");
    if (summary == out.end())
        return out;
    return Lines(out.begin(), summary - 1);
}

struct Pair {
    std::string name;
    std::string chip; // empty: the first
    std::vector<std::string> sim;
    std::vector<std::string> command;
    std::function<void(TForm1 &, platform::ManualClock &)> click;
    LogView *TForm1::*memo;
};

void PrintTo(const Pair &pair, std::ostream *out) {
    *out << pair.name;
}

const std::vector<Pair> &Pairs() {
    static const std::vector<Pair> pairs = {
        {"SwbSp",
         "",
         {},
         {"swb-sp"},
         [](TForm1 &f, auto &) { f.Button3->click(); },
         &TForm1::Memo1},
        {"Carrier",
         "",
         {},
         {"carrier"},
         [](TForm1 &f, auto &) { f.BitBtn1->click(); },
         &TForm1::Memo1},
        {"CarrierWithDirectPa",
         "",
         {},
         {"carrier", "--pa", "--tx", "PB2", "--rx", "PB3"},
         [](TForm1 &f, auto &) {
             f.CheckBox1->setChecked(true);
             Choose(*f.ComboBox5, "PB2");
             Choose(*f.ComboBox6, "PB3");
             f.BitBtn1->click();
         },
         &TForm1::Memo1},
        {"SetGpioFirmwarePa",
         "kr2402_pa.ini",
         {},
         {"set-gpio", "--tx", "PC1"},
         [](TForm1 &f, auto &) {
             f.CheckBox1->setChecked(true);
             Choose(*f.ComboBox5, "PC1");
             f.Button2->click();
         },
         &TForm1::Memo1},
        {"SetPower",
         "",
         {},
         {"set-power", "0dbm"},
         [](TForm1 &f, auto &) {
             f.ComboBox2->setCurrentIndex(f.ComboBox2->findText("0dbm"));
             f.BitBtn9->click();
         },
         &TForm1::Memo1},
        {"SetChannelNotANumber",
         "",
         {},
         {"set-channel", "24x2"},
         [](TForm1 &f, auto &) {
             f.Edit2->setText("24x2");
             f.BitBtn8->click();
         },
         &TForm1::Memo1},
        {"SleepSuspendOnTimer",
         "",
         {},
         {"sleep", "suspend", "--timer", "5"},
         [](TForm1 &f, auto &) {
             f.CheckBox4->setChecked(true);
             f.Edit1->setText("5");
             f.Button5->click();
         },
         &TForm1::Memo2},
        {"SleepRetentionOnIo",
         "",
         {},
         {"sleep", "retention", "--io", "PD7"},
         [](TForm1 &f, auto &) {
             Choose(*f.ComboBox8, "PD7");
             f.Button6->click();
         },
         &TForm1::Memo2},
        {"BurnTxId",
         "",
         {},
         {"burn-id", "tx"},
         [](TForm1 &f, auto &) { f.Button7->click(); },
         &TForm1::Memo3},
        {"LossyPerCycles",
         "",
         {"loss=0.1", "seed=3"},
         {"per", "--cycles", "2"},
         [](TForm1 &f, auto &clock) { RunPerCycles(f, clock, 2); },
         &TForm1::Memo3},
    };
    return pairs;
}

class WindowEquivalenceTest : public ::testing::TestWithParam<Pair> {};

TEST_P(WindowEquivalenceTest, RunnerPrintsWhatTheMemoHolds) {
    const Pair &pair = GetParam();

    // The runner's own backend: the simulated bench on simulated time.
    station::Station bench(station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
    QStringList messages;
    TForm1 form(FormOptions{bench, QStringLiteral(KESTRAN_SOURCE_DIR),
                            [&](const QString &text) { messages << text; }});
    if (!pair.chip.empty())
        Choose(*form.ComboBox7, pair.chip.c_str());
    // The chip's boards go onto the bench on its thread; the faults go on them.
    form.WaitForBench();
    std::vector<sim::SimFault> faults;
    for (const std::string &fault : pair.sim)
        faults.push_back(sim::ParseSimFault(fault));
    sim::ApplySimFaults(*bench.Adapter().Simulated(), bench.Profile().swire_laddr, faults);
    pair.click(form, *bench.Adapter().ManualClock());
    form.WaitForBench();
    Lines memo;
    const QString text = (form.*pair.memo)->toPlainText();
    if (!text.isEmpty())
        for (const QString &line : text.split(QLatin1Char('\n')))
            memo.push_back(line.toStdString());
    Lines shown;
    for (const QString &message : messages)
        shown.push_back("kestran-cli: " + message.toStdString());

    std::vector<std::string> args;
    if (!pair.chip.empty())
        args.insert(args.end(), {"--chip", pair.chip});
    for (const std::string &fault : pair.sim)
        args.insert(args.end(), {"--sim", fault});
    args.insert(args.end(), pair.command.begin(), pair.command.end());
    CliEnvironment environment;
    environment.decimalSeparator = QLocale().decimalPoint().at(0).toLatin1();
    const CliRun run = RunCliLines(args, environment);

    EXPECT_FALSE(memo.empty());
    EXPECT_EQ(WithoutSummary(run.out), memo);
    EXPECT_EQ(run.err, shown);
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowEquivalenceTest, ::testing::ValuesIn(Pairs()),
                         [](const auto &info) { return info.param.name; });

Lines MemoText(const LogView &memo) {
    Lines lines;
    for (const QString &line : memo.toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

// Just after start-up both PA selectors list the pin table's names, whatever the PA mode, in
// the runner as in the window: Set_Gpio sends the window's bytes.
TEST(WindowEquivalenceAtStartUp, SetGpioOnAFirmwarePaProfileWithAPinTable) {
    profiles::TempFolder base;
    std::filesystem::create_directory(base.path() / "config");
    base.Write("config/pa.ini", "[common]\nGPIO_CNT=2\n"
                                "[ITEM0]\nname=PC0\ngpio=800586[0]\noen=800582[0]\n"
                                "ie=800581[0]\noutput=800583[0]\n"
                                "[ITEM1]\nname=PC1\ngpio=800586[1]\noen=800582[1]\n"
                                "ie=800581[1]\noutput=800583[1]\n"
                                "[PA]\nEnable=1\npa_pin=PB4, PD:2-3\n");
    station::Station bench(station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
    TForm1 form(FormOptions{bench, QString::fromStdString(base.path().string())});
    form.CheckBox1->setChecked(true);
    form.Button2->click();
    form.WaitForBench();

    const CliRun run = RunCliLines({"--config", (base.path() / "config").string(), "set-gpio"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.Says("@ Set PA TX:PC0"));
    EXPECT_EQ(run.out, MemoText(*form.Memo1));
}

} // namespace
} // namespace kestran::cli
