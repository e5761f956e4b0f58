// The station mode as an operator meets it: from the Enter of a scan to the runner's first
// step, and from the runner's last event to the verdict painted on the view. The sample plan
// runs on the real kestran-cli, recorded, on the simulated bench.

#include "app/station/PlanProcess.h"
#include "app/station/StationMode.h"
#include "app/station/StationView.h"
#include "app/window/Unit1.h"
#include "platform/Clock.h"
#include "sim/SimulatedBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <variant>
#include <vector>

using namespace kestran::app;

namespace kestran::bench {

namespace {

// sendEvent delivers the key before it returns, so whatever the widget does directly on the press
// has run by the next line.
void Press(QWidget &widget, Qt::Key key, const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
}

// Works on its own copy, so the caller's order stays. An even count gives the upper of the two
// middle figures: with ten, index 5, the sixth smallest.
double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures.empty() ? 0 : figures[figures.size() / 2];
}

void BM_StationScan(benchmark::State &state) {
    QTemporaryDir data;
    platform::ManualClock clock;
    sim::SimulatedBench simulated(clock);
    station::Station station(station::Backend::Borrow(simulated, clock, &simulated));
    FormOptions options{station, QStringLiteral(KESTRAN_SOURCE_DIR), [](const QString &) {}};
    // The results database lives in the temporary folder, which is declared first and so outlasts
    // the form and the station.
    options.records.database = data.filePath(QStringLiteral("results.sqlite")).toStdString();
    TForm1 form(options);
    form.WaitForBench();
    StationMode *mode = StationMode::AddTo(
        form, {.runner = QStringLiteral(KESTRAN_CLI_PATH),
               .plan = QStringLiteral(KESTRAN_SOURCE_DIR "/plans/kr2401-final.plan"),
               .operatorName = QStringLiteral("bench")});
    form.show();
    if (!mode->Enter()) {
        state.SkipWithError("station mode refused");
        return;
    }
    StationView &view = mode->View();
    Press(*view.operatorName, Qt::Key_Return);

    QElapsedTimer clockOnWall;
    clockOnWall.start();
    qint64 scanned = 0, firstStep = -1, lastLine = 0, shown = -1;
    // Each event overwrites lastLine, so at the verdict it holds the time of the last one read;
    // firstStep keeps only the first attempt of a run.
    QObject::connect(&mode->Process(), &PlanProcess::EventRead, [&](const plan::PlanEvent &event) {
        lastLine = clockOnWall.nsecsElapsed();
        if (firstStep < 0 && std::holds_alternative<plan::StepAttemptBegan>(event))
            firstStep = lastLine;
    });
    bool passed = true;
    // repaint() paints at once, where update() would only queue it, so the time taken next
    // includes the painting.
    QObject::connect(mode, &StationMode::PlanEnded, [&](PlanVerdict verdict) {
        view.verdict->repaint();
        shown = clockOnWall.nsecsElapsed();
        passed = verdict == PlanVerdict::Pass;
    });
    std::vector<double> toFirstStep, toVerdict;
    int serial = 0;
    for (auto _ : state) {
        // Every run gets a serial of its own, typed one character per key press: the first is
        // KR-000001, the tenth KR-000010.
        for (const QChar c : QStringLiteral("KR-%1").arg(++serial, 6, 10, QLatin1Char('0')))
            Press(*view.serial, Qt::Key_unknown, QString(c));
        // Both marks go back to -1 before Return is pressed: firstStep is set only while negative,
        // and the wait below ends once shown is not. The scan time is taken after the typing,
        // which the counters thus leave out.
        firstStep = shown = -1;
        scanned = clockOnWall.nsecsElapsed();
        Press(*view.serial, Qt::Key_Return);
        while (shown < 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!passed || firstStep < 0) {
            state.SkipWithError("the sample plan did not pass");
            return;
        }
        toFirstStep.push_back((firstStep - scanned) / 1e6);
        toVerdict.push_back((shown - lastLine) / 1e6);
    }
    state.counters["scan_to_step_ms"] = Median(toFirstStep);
    state.counters["scan_to_step_max_ms"] =
        *std::max_element(toFirstStep.begin(), toFirstStep.end());
    state.counters["last_line_to_verdict_ms"] = Median(toVerdict);
    state.counters["last_line_to_verdict_max_ms"] =
        *std::max_element(toVerdict.begin(), toVerdict.end());
}
// The fixed ten iterations give the medians and maxima ten figures each.
BENCHMARK(BM_StationScan)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
