#pragma once
// The main window on a simulated bench whose boards follow the selected chip, as the app
// builds it, on a clock the benchmark chooses; messages are dropped.

#include "app/window/Unit1.h"
#include "sim/SimulatedBench.h"

#include <QString>

namespace kestran::bench {

using namespace kestran::app;

// The repository's sample profile folder lies in here.
inline QString SampleBaseFolder() {
    return QStringLiteral(KESTRAN_SOURCE_DIR);
}

struct BenchWindow {
    BenchWindow(platform::Clock &clock, const QString &baseFolder)
        : bench(clock), station(station::Backend::Borrow(bench, clock, &bench)),
          form(FormOptions{station, baseFolder, [](const QString &) {}}) {}

    sim::SimulatedBench bench;
    station::Station station;
    TForm1 form;
};

} // namespace kestran::bench
