/*
 * Runs the PER page on a simulated bench and checks that its chart, summary, saved picture and CSV
 * agree with the counts in its log. PerChartPage opens the window with its timers parked and plays
 * each cycle by hand: Timer1Timer once, then Timer2Timer until Timer1 is active again, the manual
 * clock moving before each call. PerRunRecord adds a record of each cycle built from the log and
 * the campaign functions, so that expected values do not come from the widgets under test. The
 * remaining tests need no window: the chart alone, file names and captions, and the default save
 * folder.
 */
#include "FormFixture.h"

#include "app/charts/ChartSaving.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/sweeps/PerSweepWindow.h"
#include "campaign/CsvTables.h"
#include "per/PerRun.h"
#include "platform/Version.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <limits>
#include <optional>

namespace {

namespace campaign = kestran::campaign;
namespace per = kestran::per;

class PerChartPage : public FormFixture {
protected:
    void SetUp() override {
        ChipIni chip;
        chip.perPage = true;
        // The name counts later: "per.ini" stands in the expected CSV rows, and "per" begins the
        // suggested file names.
        WriteProfile("per.ini", chip);
        window = &Open();
        // The test runs the timers' handlers itself, between passes of the event loop; the
        // timers firing on their own as well would read a count twice at one moment.
        for (QTimer *timer : {window->Timer1, window->Timer2})
            timer->setInterval(std::numeric_limits<int>::max());
    }

    // One cycle as the timers run it, the manual clock moving as their intervals would and
    // posted events delivered between ticks; checks that no point comes before the count
    // settles; `points`: those the cycle adds (none without a count).
    void RunCycle(int points = 1) {
        const qsizetype pointsBefore = Chart().PerPoints().count();
        clock.Advance(1000);
        window->Timer1Timer();
        window->WaitForBench();
        // Timer1 becoming active again is the sign that the count has settled. The limit of 20
        // ticks, 10 seconds of manual time, makes a cycle that never settles fail below instead of
        // looping forever.
        for (int tick = 0; tick < 20 && !window->Timer1->isActive(); ++tick) {
            clock.Advance(500);
            window->Timer2Timer();
            window->WaitForBench();
            // The chart's queued update, without the window's real timers: on a slow run
            // (sanitizers, a busy machine) they would fire here and add cycles of their own.
            QCoreApplication::sendPostedEvents();
            if (!window->Timer1->isActive()) {
                EXPECT_EQ(Chart().PerPoints().count(), pointsBefore) << "tick " << tick;
            }
        }
        // A failed ASSERT leaves only this function; the test that called it goes on.
        ASSERT_TRUE(window->Timer1->isActive());
        EXPECT_EQ(Chart().PerPoints().count(), pointsBefore + points);
    }

    const PerChart &Chart() const { return *window->perChart; }
    QString Title() const { return window->perChart->Title(); }

    // Borrowed from form, which keeps ownership; another Open would leave it dangling.
    TForm1 *window = nullptr;
};

TEST_F(PerChartPage, EachSettledTickAddsTheLoggedCountAndItsPer) {
    // Without loss all 1000 packets arrive and with full loss none do. At 0.05 the count depends
    // on the seed, so it is only compared with the log.
    struct Case {
        double loss;
        std::optional<int> received; // every cycle's count, when the loss fixes it
    } cases[] = {{0.0, 1000}, {1.0, 0}, {0.05, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loss);
        bench.SetPerLossRate(c.loss);
        bench.SetPerSeed(11);
        window->Button9->click();
        // From the second case on, this also shows that the press removed the three points of the
        // case before.
        ASSERT_EQ(Chart().PerPoints().count(), 0);
        EXPECT_EQ(Title(), "PER per cycle");
        // Taken after the press, so that the counts below are those of this case only.
        const qsizetype logged = MemoLines(*window->Memo3).size();
        for (int cycle = 0; cycle < 3; ++cycle)
            RunCycle();

        const std::vector<int> counts = SettledCounts(MemoLines(*window->Memo3).mid(logged));
        ASSERT_EQ(counts.size(), 3u);
        double perSum = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.received) {
                EXPECT_EQ(counts[i], *c.received);
            }
            const double per = kestran::per::PacketErrorRate(counts[i]);
            perSum += per;
            // Points are stored from index 0 but drawn from cycle 1: the third cycle is at(2) with
            // x = 3.
            const int at = static_cast<int>(i);
            EXPECT_EQ(Chart().PerPoints().at(at), QPointF(at + 1, per));
            EXPECT_EQ(Chart().ReceivedPoints().at(at), QPointF(at + 1, counts[i]));
        }
        // The mean is taken over the cycles' own error rates, each cycle weighing the same.
        EXPECT_DOUBLE_EQ(Chart().MeanPer(), perSum / 3);
        // Numbers are formatted with the default locale, so the expected title has the decimal
        // sign of the machine it runs on.
        const QLocale locale;
        EXPECT_EQ(Title(),
                  QStringLiteral("Cycle 3: PER %1, %2 received \u00b7 mean PER %3")
                      .arg(locale.toString(kestran::per::PacketErrorRate(counts[2]), 'g', 4))
                      .arg(counts[2])
                      .arg(locale.toString(perSum / 3, 'g', 4)));
        window->Button10->click();
    }
}

TEST_F(PerChartPage, StopKeepsThePointsAndTheNextPerPressStartsAFreshChart) {
    window->Button9->click();
    RunCycle();
    RunCycle();
    window->Button10->click();
    EXPECT_EQ(Chart().PerPoints().count(), 2);
    EXPECT_TRUE(Title().startsWith("Cycle 2:"));

    window->Button9->click();
    // Checked right after the press, before any cycle: the old points must go when the run starts,
    // not when its first count comes.
    EXPECT_EQ(Chart().PerPoints().count(), 0);
    EXPECT_EQ(Chart().ReceivedPoints().count(), 0);
    EXPECT_EQ(Chart().MeanPer(), 0);
    RunCycle();
    EXPECT_TRUE(Title().startsWith("Cycle 1:"));
}

TEST_F(PerChartPage, APerPressThatFailsKeepsTheLastRunsChart) {
    window->Button9->click();
    RunCycle();
    window->Button10->click();
    for (const uint32_t board : {kestran::link::kPerRxIndex, kestran::link::kPerTxIndex}) {
        bench.SetUsbTargetAttached(board, false);
        // The old point can survive only if the chart is cleared after a successful start and not
        // by the press itself.
        window->Button9->click();
        EXPECT_EQ(Chart().PerPoints().count(), 1) << board;
        EXPECT_TRUE(Title().startsWith("Cycle 1:")) << board;
    }
}

TEST(PerChart, CyclesSettledBetweenPassesAreShownTogetherAtTheNextPass) {
    PerChart chart;
    chart.AddCycle(1000, 0.0);
    chart.AddCycle(900, 0.1);
    chart.AddCycle(950, 0.05);
    // The mean, (0 + 0.1 + 0.05) / 3, is up to date at once, while the points and the title wait
    // for the event loop.
    EXPECT_DOUBLE_EQ(chart.MeanPer(), 0.05);
    EXPECT_EQ(chart.PerPoints().count(), 0);
    EXPECT_EQ(chart.Title(), "PER per cycle");

    // One pass must bring all three cycles, not just the latest.
    QCoreApplication::processEvents();
    ASSERT_EQ(chart.PerPoints().count(), 3);
    EXPECT_EQ(chart.PerPoints().at(1), QPointF(2, 0.1));
    EXPECT_EQ(chart.ReceivedPoints().at(2), QPointF(3, 950));
    EXPECT_TRUE(chart.Title().startsWith("Cycle 3: PER "));
    // The axis has to reach the highest rate, which is the second cycle's and not the last one's.
    EXPECT_GE(chart.yAxis->range().upper, 0.1);
}

// The cases sit on both sides of a step: 10 cycles still fit a span of 10, and the 11th takes it
// to 20. The spans go 10, 20, 50, 100, 200.
TEST(PerChart, TheCycleAxisGrowsInSteps) {
    const struct Case {
        int cycles;
        double span;
    } cases[] = {{0, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 50}, {51, 100}, {101, 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cycles);
        PerChart chart;
        for (int cycle = 0; cycle < c.cycles; ++cycle)
            chart.AddCycle(1000, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(chart.xAxis->range().lower, 0);
        EXPECT_EQ(chart.xAxis->range().upper, c.span);
        // The cast gives null for any other kind of ticker, which has no fixed step to check.
        const auto ticks = chart.xAxis->ticker().dynamicCast<QCPAxisTickerFixed>();
        ASSERT_NE(ticks, nullptr);
        // Each span is cut into five steps, so a span of 50 has a tick every 10 cycles.
        EXPECT_EQ(ticks->tickStep(), c.span / 5);
    }
}

// The core's figures of the cycles the log shows settled, each stamped at its tick.
struct LoggedRun {
    // One row for each settled cycle, numbered from 1 within the run.
    std::vector<campaign::CycleRow> rows;
    // Worked out anew from all rows after each cycle.
    campaign::PerSummary summary;
};

class PerRunRecord : public PerChartPage {
protected:
    // The tick and the log length are taken before the click, so that the elapsed times and the
    // counted lines include what the press itself does.
    void Press() {
        startTick = clock.Tick();
        logged = MemoLines(*window->Memo3).size();
        window->Button9->click();
        run = {};
    }
    // One cycle, recorded as the core would record it.
    void Cycle() {
        RunCycle();
        const std::vector<int> counts = SettledCounts(MemoLines(*window->Memo3).mid(logged));
        // The cycle must have logged exactly one new settled count; otherwise the last count would
        // be taken for the wrong cycle.
        ASSERT_EQ(counts.size(), run.rows.size() + 1);
        const int32_t received = counts.back();
        // The elapsed time runs from the press, not from the cycle before, and the calendar time
        // is read once the cycle has settled.
        run.rows.push_back({static_cast<uint32_t>(counts.size()), wallClock.Now(),
                            clock.Tick() - startTick, received,
                            kestran::per::PacketErrorRate(received)});
        run.summary = campaign::Summarize(run.rows, clock.Tick() - startTick);
    }
    // Gives the lines the panel should show, each as "label: value". A default summary gives those
    // of a page without a run.
    QStringList Expected(const campaign::PerSummary &summary) const {
        QStringList shown;
        for (const auto &field : campaign::SummaryFields(summary, std::nullopt, Separator()))
            shown << QString::fromStdString(field.label + ": " + field.value);
        return shown;
    }
    // One char is passed on, so only the first character of the locale's decimal point is used;
    // toLatin1 gives 0 for one outside Latin-1.
    static char Separator() { return QLocale().decimalPoint().at(0).toLatin1(); }
    QStringList Shown() const { return window->perSummary->Shown(); }
    // Triggers the entry of the chart's context menu with this text. The answer replaces any left
    // over from before, and an empty one cancels the dialog.
    void Save(const QString &action, const QString &answer) {
        QAction *save = FindAction(*window->perChart, action);
        // Stops here when the menu has no such entry, before the null pointer is used.
        ASSERT_NE(save, nullptr) << action.toStdString();
        saveAnswers = {answer};
        save->trigger();
    }

    uint32_t startTick = 0;
    qsizetype logged = 0;
    LoggedRun run;
};

TEST_F(PerRunRecord, TheSummaryFollowsEachCycleAndAFreshRunClearsIt) {
    bench.SetPerLossRate(0.05);
    bench.SetPerSeed(3);
    // Before any run the panel already shows its lines, without figures.
    EXPECT_EQ(Shown(), Expected({}));
    Press();
    for (int cycle = 0; cycle < 3; ++cycle) {
        Cycle();
        EXPECT_EQ(Shown(), Expected(run.summary)) << "cycle " << cycle;
    }
    // Makes sure that the comparisons above were of real figures and not of an empty summary on
    // both sides.
    ASSERT_TRUE(run.summary.per.has_value());
    window->Button10->click();
    EXPECT_EQ(Shown(), Expected(run.summary)) << "Stop keeps the figures";

    Press();
    EXPECT_EQ(Shown(), Expected({}));
    Cycle();
    EXPECT_EQ(Shown(), Expected(run.summary));
}

TEST_F(PerRunRecord, SavesTheChartAsPngAndItsCyclesAsTheCoresCsvRows) {
    bench.SetPerLossRate(0.05);
    wallClock.Advance(std::chrono::milliseconds(1234));
    // Taken before the press: the rows must carry the time the run started, although the clock
    // moves on during it.
    const campaign::CampaignInfo info{"per.ini", wallClock.Now(), "simulated bench"};
    Press();
    Cycle();
    // A setting given during the run names the cycles after it.
    window->Edit4->setText("2440");
    window->Button11->click();
    // Gives the later cycles another time than the first, so a row stamped with the wrong moment
    // is noticed.
    wallClock.Advance(std::chrono::seconds(3));
    Cycle();
    Cycle();
    window->Button10->click();
    // Delivers the chart's queued update, so that the picture is drawn with all its cycles.
    QCoreApplication::sendPostedEvents();

    const QString png = base.filePath("chart.png");
    const QString csv = base.filePath("cycles.csv");
    Save(kSavePngText, png);
    Save(kSaveCsvText, csv);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Twice the screen's size, with a caption band below.
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 2 * window->perChart->width());
    // Only a lower bound, since the height of the caption band depends on the font and on how many
    // lines it takes.
    EXPECT_GT(image.height(), 2 * window->perChart->height());

    std::string expected = std::string(campaign::kPerCycleHeader) + "\n";
    for (size_t i = 0; i < run.rows.size(); ++i) {
        per::PerSetting setting;
        // The first cycle ran before the channel was given and keeps the default setting; cycles 2
        // and 3 carry 2440.
        if (i > 0)
            setting.channelMhz = 2440;
        expected += campaign::PerCycleRow(info, setting, run.rows[i]) + "\n";
    }
    EXPECT_EQ(ReadFile(csv).toStdString(), expected);
}

// A board lost during the run: its cycles are no measurement, and the page says how many.
TEST_F(PerRunRecord, CyclesWithoutACountAreCountedApartFromTheFigures) {
    bench.SetPerLossRate(0.05);
    Press();
    Cycle();
    // The figures after the one good cycle, to be compared once the lost ones have followed.
    const QStringList figures = Shown();
    bench.SetUsbTargetAttached(kestran::link::kPerRxIndex, false);
    for (int cycle = 0; cycle < 2; ++cycle)
        RunCycle(0);
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(Chart().PerPoints().size(), 1);
    EXPECT_TRUE(Chart().Title().endsWith("\n2 cycles without a count"))
        << Chart().Title().toStdString();
    const QStringList shown = Shown();
    // The lost cycles add one line at the end and change no line before it.
    ASSERT_EQ(shown.size(), figures.size() + 1);
    EXPECT_EQ(shown.last(), "cycles without a count: 2");
    for (int i : {0, 1, 2, 3}) // cycles, packets, PER: those of the one counted cycle
        EXPECT_EQ(shown[i], figures[i]);
    // A missing count must not be logged as 0, which would read as a cycle that lost every packet.
    EXPECT_FALSE(
        MemoLines(*window->Memo3).mid(logged).contains("@ the number of received packets:0"));

    const QString csv = base.filePath("lost.csv");
    Save(kSaveCsvText, csv);
    const QList<QByteArray> lines = ReadFile(csv).trimmed().split('\n');
    // The header and three cycles: lost cycles keep their rows, but the field at index 7 is empty
    // in them.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_NE(lines[1].split(',').at(7), "");
    for (int row : {2, 3})
        EXPECT_EQ(lines[row].split(',').at(7), "") << lines[row].toStdString();
}

// A channel set during a run is marked where it changed: the run is not relabelled as if all
// of it had been on the new channel, in the summary, on the chart or in a saved picture's
// caption; the next run starts on the setting as it is.
TEST_F(PerRunRecord, ASettingChangedDuringARunIsMarkedFromItsCycle) {
    Press();
    // Given before the first cycle, so this setting holds from the start of the run and shows
    // without an arrow.
    window->Edit4->setText("2402");
    window->Button11->click();
    Cycle();
    Cycle();
    EXPECT_EQ(window->perSummary->Boards(), "Boards: 2402 MHz, power not set, mode not set");
    // Two cycles are done by now, so the new channel counts from cycle 3.
    window->Edit4->setText("2480");
    window->Button11->click();
    const QString changed =
        QString::fromUtf8("Boards: 2402 \u2192 2480 MHz, power not set, mode not set from cycle 3");
    EXPECT_EQ(window->perSummary->Boards(), changed);
    EXPECT_EQ(window->perChart->Boards(), changed);
    // The mark lies halfway between the last cycle on the old channel and the first on the new
    // one.
    EXPECT_EQ(window->perChart->SettingChanges(), QList<double>{2.5});
    Cycle();
    const QString png = base.filePath("changed.png");
    Save(kSavePngText, png);
    // The caption is checked as text, built from the same context that a save uses, because a
    // picture cannot be searched for words.
    EXPECT_TRUE(CaptionLine(window->Saving().context()).contains(changed));

    window->Button10->click();
    // The new run begins on 2480, so neither the arrow nor the mark of the run before may be
    // carried over.
    Press();
    Cycle();
    EXPECT_EQ(window->perSummary->Boards(), "Boards: 2480 MHz, power not set, mode not set");
    EXPECT_TRUE(window->perChart->SettingChanges().isEmpty());
}

TEST_F(PerRunRecord, SavedFilesAreNamedAndCaptionedAndTheFolderIsRemembered) {
    Press();
    Cycle();
    // The folder has to exist beforehand, as saving does not create it.
    ASSERT_TRUE(QDir(base.path()).mkpath("reports"));
    const QString png = base.filePath("reports/chart.png");
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.Now().time_since_epoch());
    // The date is in local time, as the file names are expected to be.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(since.count());
    Save(kSavePngText, png);
    // This dialog is cancelled, but its suggestion is still recorded, and that is all the test
    // needs from it.
    Save(kSaveCsvText, QString());
    ASSERT_EQ(saveSuggestions.size(), 2);
    // The first suggestion is a bare name. The second begins with the folder the picture was saved
    // in.
    EXPECT_EQ(saveSuggestions[0], "per_per-cycles_" + when.toString("yyyy-MM-dd_HHmmss") + ".png");
    EXPECT_EQ(saveSuggestions[1], base.filePath("reports/per_per-cycles_") +
                                      when.toString("yyyy-MM-dd_HHmmss") + ".csv");

    // The caption band under the chart is not blank.
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    int inked = 0;
    // The picture is twice the chart's size, so the caption band starts at twice the chart's
    // height; pixels there that are not white are counted.
    for (int y = 2 * window->perChart->height(); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y) != Qt::white;
    EXPECT_GT(inked, 100);
}

TEST(SaveContextText, NamesAndCaptionsSayWhatWasSavedAndWhen) {
    const SaveContext context{"my chip (v2).ini", "Boards: 2402 MHz, 7dbm, BLE_2M",
                              "Adapter: simulated bench",
                              QDateTime(QDate(2026, 12, 14), QTime(23, 15, 2))};
    // The extension goes, and each run of blanks and brackets becomes one hyphen: " (" turns into
    // "-", and the closing ")" leaves the hyphen before the underscore.
    EXPECT_EQ(SuggestedName("per-sweep", context), "my-chip-v2-_per-sweep_2026-12-14_231502");
    // Without a profile the program's name takes its place.
    EXPECT_EQ(SuggestedName("per-cycles", SaveContext{.when = context.when}),
              "kestran_per-cycles_2026-12-14_231502");
    // The caption gives the time to the minute, while the file name also has the seconds.
    EXPECT_EQ(CaptionLine(context),
              QString("my chip (v2).ini \u00b7 Boards: 2402 MHz, 7dbm, BLE_2M \u00b7 2026-12-14 "
                      "23:15 \u00b7 Kestran %1 \u00b7 Adapter: simulated bench")
                  .arg(QString::fromStdString(std::string(kestran::platform::Version()))));
}

// A saved picture keeps its whole caption, the adapter last: a caption wider than the
// picture goes on more lines, broken between its parts where they fit.
TEST(SaveContextText, ACaptionWiderThanThePictureIsWrappedAndKeptWhole) {
    const QStringList parts{"a profile with a long name.ini", "Boards: 2402 MHz, 7dbm, BLE_2M",
                            "2026-12-14 23:15", "Kestran 2.1.0",
                            "Adapter: simulated bench with faults: loss=0.3"};
    const QString caption = parts.join(kCaptionSeparator);
    QFont font;
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    // The last part is the longest, so a width that holds it holds each of the others.
    const int widest = metrics.horizontalAdvance(parts.last());
    // From the full caption on one line, through widths that break only between parts, down to a
    // third of the longest part and a single W, where the parts themselves must be broken.
    for (const int width : {metrics.horizontalAdvance(caption), 2 * widest, widest, widest / 3,
                            metrics.horizontalAdvance(QStringLiteral("W"))}) {
        SCOPED_TRACE(width);
        const QStringList lines = WrappedCaption(caption, metrics, width);
        QString rejoined;
        for (const QString &line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            rejoined += line;
        }
        // Blanks and separator dots may be dropped at a line break, so both sides are compared
        // without them; every other character must be there, in order.
        QString letters = caption;
        letters.remove(' ').remove(QChar(0x00b7));
        EXPECT_EQ(rejoined.remove(' ').remove(QChar(0x00b7)), letters);
        if (width >= widest) // every part fits a line: none is broken
            for (const QString &part : parts)
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                    return line.contains(part);
                })) << part.toStdString();
    }
    // A caption exactly as wide as the picture is not wrapped.
    EXPECT_EQ(WrappedCaption(caption, metrics, metrics.horizontalAdvance(caption)),
              QStringList{caption});
}

// Without a Documents folder the first save dialog opened in the folder the program was
// started from (a build folder); the home folder then.
TEST(SaveFolder, IsTheDocumentsFolderOrTheHomeFolderWithoutOne) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    // The config folder is redirected too, because on Linux the user's own settings there can name
    // another Documents folder.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    EXPECT_EQ(DefaultSaveFolder(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    EXPECT_EQ(DefaultSaveFolder(), home.filePath("Documents"));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // qgetenv gives an empty value for a variable that was not set, so it is removed again rather
    // than left behind empty.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(PerRunRecord, ARunAfterASweepNamesTheSweepsLastSetting) {
    // Two channels with one cycle each: the sweep leaves the boards on 2426, the last of the list.
    window->perSweep->channels->setText("2402,2426");
    window->perSweep->cyclesPerPoint->setValue(1);
    window->perSweep->startButton->click();
    // Sets the run's start apart from the sweep's time, so a row that carried the sweep's time
    // would differ.
    wallClock.Advance(std::chrono::minutes(1));
    const campaign::CampaignInfo info{"per.ini", wallClock.Now(), "simulated bench"};
    Press();
    Cycle();
    const QString csv = base.filePath("after-sweep.csv");
    Save(kSaveCsvText, csv);
    ASSERT_EQ(run.rows.size(), 1u);
    // The channel was never typed into the page, yet the row must name 2426, since that is what
    // the boards were last given.
    EXPECT_EQ(ReadFile(csv).toStdString(),
              std::string(campaign::kPerCycleHeader) + "\n" +
                  campaign::PerCycleRow(info, {.channelMhz = 2426}, run.rows[0]) + "\n");
}

TEST_F(PerRunRecord, AFileThatCannotBeWrittenIsReportedAndACancelWritesNothing) {
    Press();
    Cycle();
    const QString missing = base.filePath("no-such-folder/out");
    const struct Case {
        QString action;
        QString path;
        QString message; // empty: none
    } cases[] = {
        {kSavePngText, missing + ".png",
         "The chart was not saved: cannot write '" + missing + ".png': No such file or directory"},
        {kSaveCsvText, missing + ".csv",
         "The data was not saved: cannot write '" + missing + ".csv': No such file or directory"},
        {kSavePngText, QString(), QString()},
        {kSaveCsvText, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case is judged by its own messages alone.
        messages.clear();
        Save(c.action, c.path);
        // A cancelled dialog is no failure and must stay silent.
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    // A failed save must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(base.filePath("no-such-folder").toStdString()));
}

TEST_F(PerRunRecord, TheSummaryCoversNoControlOfThePage) {
    const QWidget *page = window->perSummary->parentWidget();
    // Geometry is relative to the parent, so the rectangles can be compared only when both widgets
    // lie on the same page.
    ASSERT_EQ(page, window->Button9->parentWidget());
    const QRect summary = window->perSummary->geometry();
    // Direct children only: the position of a deeper widget is relative to its own parent and
    // would not compare.
    for (const QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo asks whether the child would show if the page did, so the check also works
        // when the page itself is not on screen.
        if (child == window->perSummary || !child->isVisibleTo(page))
            continue;
        EXPECT_FALSE(summary.intersects(child->geometry())) << child->objectName().toStdString();
    }
}

} // namespace
