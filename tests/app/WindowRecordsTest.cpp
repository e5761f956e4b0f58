// The window records what it runs in the station's results database, as the runner does: a
// page command, the PER page's run with its cycles, a sweep with its points; its setting
// turns that off, and a database it cannot write is told once while the commands still run.

#include "FormFixture.h"

#include "app/QtText.h"
#include "app/bench/BenchMenu.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/history/HistoryMenu.h"
#include "app/history/HistoryWindow.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/sweeps/RxSweepWindow.h"
#include "campaign/PerSummary.h"
#include "campaign/WallClock.h"
#include "log/LogBlocks.h"
#include "results/export/RunText.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"
#include "station/Commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace results = kestran::results;

class WindowRecording : public FormFixture {
protected:
    void SetUp() override {
        ChipIni chip;
        chip.perPage = true;
        chip.powers = {"7dbm", "0dbm"};
        chip.modes = {"BLE_1M"};
        WriteProfile("per.ini", chip);
        records = {.database = database, .station = "bench-7", .operatorName = "ann"};
    }
    // The runs recorded so far, oldest first.
    std::vector<results::StoredRun> Runs() {
        form->WaitForBench();
        results::RunStore store(database);
        std::vector<results::StoredRun> runs;
        for (const results::RunListing &run : results::ListRuns(store.Database(), {.limit = 100}))
            runs.insert(runs.begin(), *results::LoadRun(store.Database(), run.id));
        return runs;
    }
    // "PER" until `cycles` cycles settled, then "Stop".
    void RunPerFor(size_t cycles) {
        form->Timer1->setInterval(1);
        form->Timer2->setInterval(1);
        const auto advance = [this] { clock.Advance(form->Timer1->isActive() ? 1000 : 500); };
        QObject::connect(form->Timer1, &QTimer::timeout, advance);
        QObject::connect(form->Timer2, &QTimer::timeout, advance);
        form->Button9->click();
        QElapsedTimer guard;
        guard.start();
        while (SettledCounts(MemoLines(*form->Memo3)).size() < cycles && guard.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        form->Button10->click();
    }

    std::filesystem::path database = std::filesystem::path(base.path().toStdString()) / "r.sqlite";
};

TEST_F(WindowRecording, PageCommandsThePerRunAndASweepAreRunsWithTheirLinesAndFigures) {
    Open();
    form->BitBtn1->click(); // Carrier
    RunPerFor(2);
    form->perSweepButton->click();
    form->perSweep->channels->setText("2402,2480");
    form->perSweep->cyclesPerPoint->setValue(2);
    form->perSweep->startButton->click();

    const std::vector<results::StoredRun> runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    for (const results::StoredRun &run : runs) {
        SCOPED_TRACE(run.context.kind);
        EXPECT_EQ(run.context.station, "bench-7");
        EXPECT_EQ(run.context.operatorName, "ann");
        EXPECT_EQ(run.context.adapter, "simulated bench");
        EXPECT_EQ(run.context.profile, "per.ini");
        EXPECT_TRUE(run.context.profileSha256.has_value());
        ASSERT_TRUE(run.ending.has_value());
        EXPECT_FALSE(run.log.empty());
    }
    const results::StoredRun &carrier = runs[0];
    EXPECT_EQ(carrier.context.kind, "carrier");
    EXPECT_EQ(carrier.context.command, "Carrier");
    EXPECT_EQ(carrier.context.boards, "dut");
    EXPECT_EQ(carrier.ending->outcome, results::RunOutcome::Passed);

    // The PER page's run: its own lines and every cycle that settled before Stop.
    const results::StoredRun &per = runs[1];
    EXPECT_EQ(per.context.kind, "per");
    EXPECT_EQ(per.context.boards, "tx,rx");
    EXPECT_EQ(per.ending->outcome, results::RunOutcome::Interrupted);
    EXPECT_EQ(per.ending->why, "Stop pressed");
    ASSERT_EQ(per.perPoints.size(), 1u);
    const std::vector<int> settled = SettledCounts(MemoLines(*form->Memo3));
    ASSERT_GE(per.perPoints[0].cycles.size(), 2u);
    for (size_t i = 0; i < per.perPoints[0].cycles.size(); ++i)
        EXPECT_EQ(per.perPoints[0].cycles[i].received, settled[i]);
    EXPECT_EQ(per.log.front(), carrier.log.front()); // the banner each command starts with
    EXPECT_NE(std::find(per.log.begin(), per.log.end(), "@ Start PER Test "), per.log.end());

    const results::StoredRun &sweep = runs[2];
    EXPECT_EQ(sweep.context.kind, "per-sweep");
    EXPECT_EQ(sweep.context.cyclesPerPoint, 2u);
    EXPECT_EQ(sweep.ending->outcome, results::RunOutcome::Passed);
    ASSERT_EQ(sweep.perPoints.size(), 2u);
    for (const auto &point : sweep.perPoints)
        EXPECT_EQ(point.cycles.size(), 2u);
    EXPECT_EQ(sweep.perPoints[1].setting.channelMhz, 2480);
}

// Closing the window mid-run asks first: "no" keeps the run going, "yes" ends it, and its
// record says so. Without a run, closing asks nothing.
TEST_F(WindowRecording, ClosingDuringAPerRunAsksAndANoKeepsItGoing) {
    Open();
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(questions.isEmpty());
    form->show();
    form->Button9->click();
    ASSERT_TRUE(form->PerRunActive());
    answer = false;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(questions, QStringList{TForm1::kCloseDuringPerRun});
    EXPECT_TRUE(form->PerRunActive());
    answer = true;
    EXPECT_TRUE(form->close());
    form.reset();
    results::RunStore store(database);
    const auto listed = results::ListRuns(store.Database(), {.limit = 1});
    ASSERT_EQ(listed.size(), 1u);
    const auto per = results::LoadRun(store.Database(), listed[0].id);
    ASSERT_TRUE(per && per->ending);
    EXPECT_EQ(per->context.kind, "per");
    EXPECT_EQ(per->ending->outcome, results::RunOutcome::Interrupted);
    EXPECT_EQ(per->ending->why, "the window closed");
}

// The PER page's run has one duration and one PER: the page's, its record's, `results show`'s,
// the list's and the History window's redraw of it.
TEST_F(WindowRecording, ThePerRunsFiguresAreThePagesEverywhere) {
    Open();
    RunPerFor(3);
    const std::vector<results::StoredRun> runs = Runs();
    QCoreApplication::processEvents();
    const QString page = form->perSummary->Shown().filter("duration: ").value(0);
    ASSERT_FALSE(page.isEmpty());
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].perPoints.size(), 1u);
    const uint64_t durationMs = runs[0].perPoints[0].summary.durationMs;
    EXPECT_GT(durationMs, 0u);
    EXPECT_DOUBLE_EQ(page.mid(10).chopped(2).toDouble(), durationMs / 1000.0) << page.toStdString();
    const std::vector<std::string> shown = results::RunShowLines(runs[0]);
    const std::string seconds = kestran::campaign::SecondsText(durationMs);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string &line) {
        return line.ends_with(" " + seconds);
    })) << seconds;
    HistoryWindow history(database, {});
    ASSERT_TRUE(history.ShowRun(runs[0].id));
    EXPECT_EQ(history.summary->Shown().filter("duration: ").value(0), page);

    results::RunStore store(database);
    const std::vector<results::RunListing> listed = results::ListRuns(store.Database(), {});
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(listed[0].per.has_value());
    EXPECT_EQ(QStringLiteral("PER: ") + QString::fromStdString(kestran::campaign::PerText(
                                            *listed[0].per, LocaleDecimalSeparator())),
              form->perSummary->Shown().filter(QRegularExpression("^PER: ")).value(0));
}

// The runner's names, the figures beyond the outcome, and the faults armed from the Bench
// menu: a run from the window reads as the same command run from the runner.
TEST_F(WindowRecording, RunsAreNamedAsTheRunnersWithTheirReadingsAndTheArmedFaults) {
    Open();
    BenchMenu *menu = BenchMenu::AddTo(*form, *station, [](const QString &) {});
    ASSERT_NE(menu, nullptr);
    menu->TellArmedFaults([this](const auto &faults) { form->Records().SetArmedFaults(faults); });
    form->Button3->click(); // SWB SP
    form->Button7->click(); // Tx Download
    form->rxSweepButton->click();
    form->rxSweep->channels->setText("2402,2480");
    form->rxSweep->listenMs->setValue(100);
    form->rxSweep->startButton->click();
    menu->findChild<QAction *>("Bench-dut-silent")->trigger();
    form->Button3->click();

    const std::vector<results::StoredRun> runs = Runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].context.kind, "swb-sp");
    EXPECT_EQ(runs[0].linkCheck, "VK58 EVK: Swire OK");
    EXPECT_EQ(runs[1].context.kind, "burn-id");
    EXPECT_EQ(runs[1].context.boards, "tx");
    ASSERT_TRUE(runs[1].idBurn.has_value());
    EXPECT_EQ(runs[1].idBurn->board, "tx");
    EXPECT_FALSE(runs[1].idBurn->readBack.empty());
    EXPECT_EQ(runs[1].idBurn->readBack, runs[1].idBurn->written);

    const results::StoredRun &sweep = runs[2];
    EXPECT_EQ(sweep.context.kind, "rx-sweep");
    EXPECT_EQ(sweep.context.listenMs, 100u);
    EXPECT_EQ(sweep.ending->outcome, results::RunOutcome::Passed);
    ASSERT_EQ(sweep.rxPoints.size(), 2u);
    EXPECT_EQ(sweep.rxPoints[1].channelMhz, 2480);
    EXPECT_TRUE(sweep.rxPoints[1].rxCount.has_value());

    const results::StoredRun &silent = runs[3];
    EXPECT_EQ(silent.context.adapter, "simulated bench with faults: dut-silent");
    EXPECT_EQ(silent.linkCheck, "VK58 EVK: No Swire Slave Device");
    EXPECT_EQ(silent.ending->outcome, results::RunOutcome::Failed);
}

// "Record runs" turned off stays off in the next session, and on again once ticked.
// Every control the commands' table names is a button of the window whose click is a run of
// that command, under the runner's name and with the boards the runner's run of it reaches.
TEST_F(WindowRecording, EachCommandsControlRecordsItsCommandAsTheRunnerNamesIt) {
    ChipIni chip;
    chip.pins = {"PC0", "PC1"};
    chip.powers = {"7dbm"};
    chip.modes = {"BLE_1M"};
    chip.wakeUps = {"PC0"};
    chip.pmPage = true;
    chip.pmButtons = {{{"deep", true}, {"suspend", true}, {"retention", true}}};
    chip.perPage = true;
    chip.pa = true;
    WriteProfile("per.ini", chip);
    Open();
    form->CheckBox1->setChecked(true); // Set_Gpio needs it; its click unticks it: "pa-off"

    struct Clicked {
        std::string control;
        std::string command;
        std::string boards;
    };
    std::vector<Clicked> clicked;
    for (const kestran::station::Command &command : kestran::station::Commands())
        for (const kestran::station::Control &control : command.controls) {
            const std::string name(control.name);
            auto *button = form->findChild<QAbstractButton *>(QString::fromStdString(name));
            ASSERT_NE(button, nullptr) << name;
            ASSERT_TRUE(button->isEnabled()) << name;
            button->click();
            clicked.push_back({name, std::string(command.name),
                               kestran::station::BoardsOf(command.name, control.argument)});
        }

    const std::vector<results::StoredRun> runs = Runs();
    ASSERT_EQ(runs.size(), clicked.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(clicked[i].control);
        EXPECT_EQ(runs[i].context.kind, clicked[i].command);
        EXPECT_EQ(runs[i].context.boards, clicked[i].boards);
    }
}

TEST_F(WindowRecording, TheRecordRunsChoiceIsKeptBetweenSessions) {
    const std::filesystem::path choices = database.parent_path() / "window.ini";
    const auto session = [&](std::optional<bool> tick) {
        Open();
        AddHistoryMenu(*form, database, form->Records(), choices);
        QAction *record = form->findChild<QAction *>("RecordRuns");
        if (tick)
            record->setChecked(*tick);
        form->BitBtn1->click();
        return record->isChecked();
    };
    EXPECT_FALSE(session(false));
    EXPECT_FALSE(session(std::nullopt));
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(session(true));
    EXPECT_TRUE(session(std::nullopt));
    EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(WindowRecording, TheSettingTurnsItOffAndADatabaseItCannotWriteIsToldOnce) {
    Open();
    form->Records().SetOn(false);
    form->BitBtn1->click();
    EXPECT_TRUE(Runs().empty());
    form->Records().SetOn(true);
    form->BitBtn1->click();
    EXPECT_EQ(Runs().size(), 1u);

    records.database = std::filesystem::path(base.path().toStdString()); // a folder
    Open();
    const auto blocks = [this] {
        return MemoLines(*form->Memo1).filter(QString::fromLatin1(kestran::log::kBanner)).size();
    };
    const qsizetype before = blocks();
    form->BitBtn1->click();
    const qsizetype one = blocks() - before;
    form->BitBtn1->click();
    const QStringList memo = MemoLines(*form->Memo1);
    EXPECT_EQ(memo.filter("cannot record in").size(), 1) << memo.join('\n').toStdString();
    // Both carriers ran and logged all the same.
    EXPECT_GT(one, 0);
    EXPECT_EQ(blocks() - before, 2 * one);
    EXPECT_FALSE(form->Records().On());
}

} // namespace
