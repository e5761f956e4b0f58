#pragma once
// The "Bench" menu of a window on the simulated bench: unplugs boards and puts faults on the
// DUT, so that a new operator can see every failure line of the tool without hardware.
// A DUT link variant chosen here holds until the next chip choice, which puts boards of the
// chosen chip type on the bench again.

#include <QMenu>

#include <functional>

class QMainWindow;

namespace kestran::link {
class AdapterLibrary;
}
namespace kestran::sim {
class SimulatedBench;
}

class BenchMenu final : public QMenu {
public:
    // Adds the menu to `window`'s menu bar when `adapter` is the simulated bench and returns
    // it; adds nothing and returns nullptr for any other library. The window grows by the
    // menu bar, so its client area keeps its size.
    static BenchMenu *AddTo(QMainWindow &window, kestran::link::AdapterLibrary &adapter);

    // Puts the menu's first choices (RSSI, PER loss) on `bench`.
    BenchMenu(kestran::sim::SimulatedBench &bench, QWidget *parent);

private:
    void AddSwitch(const char *name, const QString &text, bool on, std::function<void(bool)> set);
    void AddCommand(QMenu &menu, const QString &name, const QString &text,
                    std::function<void()> run);
    // A submenu of exclusive values, `first` chosen and applied.
    void AddChoices(const QString &title, const char *name, const QList<int> &values, int first,
                    const QString &unit, std::function<void(int)> set);

    kestran::sim::SimulatedBench &bench_;
};
