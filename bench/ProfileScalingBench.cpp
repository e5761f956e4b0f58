// How profile reading scales with what a profile file holds: a 5 MB file read with LF and
// with CR-only line ends (the two must cost about the same), and a PA pin list of 100 000
// names expanded when the chip is chosen.

#include "profiles/ChipProfile.h"
#include "profiles/ProfileFolder.h"
#include "station/Backend.h"
#include "station/Station.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace kestran::bench {

namespace {

constexpr size_t kLineEndFileBytes = 5'000'000;
constexpr int kPaPinNames = 100'000;

const QTemporaryDir &Folder() {
    static const QTemporaryDir folder;
    return folder;
}

std::filesystem::path Write(const std::string &name, const std::string &text) {
    const std::filesystem::path path =
        Folder().filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A profile padded with filler sections to kLineEndFileBytes, its lines ended by `end`.
const std::filesystem::path &LineEndProfile(const std::string &end) {
    static std::map<std::string, std::filesystem::path> written;
    auto &path = written[end];
    if (path.empty()) {
        std::string text = "[common]" + end + "GPIO_CNT=0" + end + "swire_laddr=1" + end;
        for (int n = 0; text.size() < kLineEndFileBytes; ++n)
            text += "[filler" + std::to_string(n) + "]" + end + "key=" + std::string(40, 'v') +
                    end + "other=" + std::to_string(n) + end;
        path = Write(end == "\n" ? "lf.ini" : "cr.ini", text);
    }
    return path;
}

void BM_ProfileLineEnds(benchmark::State &state, const std::string &end) {
    const std::filesystem::path &path = LineEndProfile(end);
    auto record = std::make_unique<profiles::CHIP_S>();
    for (auto _ : state) {
        profiles::ReadChipProfile(path, *record);
        if (record->swire_laddr != 1)
            state.SkipWithError("the profile did not read");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK_CAPTURE(BM_ProfileLineEnds, LF, std::string("\n"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProfileLineEnds, CR, std::string("\r"))->Unit(benchmark::kMillisecond);

// A profile folder of one chip with a firmware PA whose pin list names kPaPinNames pins
// (every tenth twice), read and chosen as "kestran-cli --chip pa.ini" does.
void BM_PaPinNames(benchmark::State &state) {
    const std::filesystem::path folder = Folder().filePath(QStringLiteral("pa")).toStdString();
    std::filesystem::create_directories(folder);
    std::string pins;
    for (int n = 0; n < kPaPinNames; ++n)
        pins += (n == 0 ? "" : ",") + std::string("pin") + std::to_string(n) +
                (n % 10 == 0 ? ",pin" + std::to_string(n / 10) : "");
    std::ofstream(folder / "pa.ini") << "[PA]\nEnable=1\npa_pin=" << pins << "\n";
    for (auto _ : state) {
        station::Station station(
            station::ChooseBackend({.useLibrary = false, .simulatedTime = true}));
        station.StartUp(folder);
        station.ChooseChip(0);
        if (station.Pages().txPins.size() != kPaPinNames)
            state.SkipWithError("the pin list did not expand to every name once");
    }
    state.counters["names"] = kPaPinNames;
}
BENCHMARK(BM_PaPinNames)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kestran::bench
