#pragma once
// The "Bench" menu of a window on the simulated bench: the faults the bench can rehearse,
// offered as the fault table says, so that a new operator can see every failure line of
// the tool without hardware. A DUT link variant chosen here holds until the next chip
// choice, which puts boards of the chosen chip type on the bench again. What the menu does
// to the bench runs where the station runs bench work, in turn with the commands.

#include "sim/SimFaults.h"
#include "station/Station.h"

#include <QMenu>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QMainWindow;
class QStatusBar;

namespace kestran::app {

class BenchMenu final : public QMenu {
public:
    // Adds the menu to `window`'s menu bar when `station` stands on the simulated bench and
    // returns it; adds nothing and returns nullptr for any other library. The window grows by
    // the menu bar, so its client area keeps its size.
    // `show` shows the operator a text (what the boards are doing), on the window's thread.
    static BenchMenu *AddTo(QMainWindow &window, const kestran::station::Station &station,
                            std::function<void(const QString &)> show);

    BenchMenu(const kestran::station::Station &station, kestran::sim::SimulatedBench &bench,
              std::function<void(const QString &)> show, QWidget *parent);

    // The faults armed, named in `bar` while there are any ("Bench faults: ..."), and what
    // the menu did to the boards, told there for a while.
    void ReportIn(QStatusBar &bar);
    // The status bar's text of the armed faults; empty with none.
    QString Armed() const;
    // The faults armed now, in the order the records name them.
    std::vector<kestran::sim::SimFault> FaultsArmed() const;
    // `told` gets every fault armed, after each change, where the bench work runs (in turn with
    // the commands, so that each command's record names the faults it ran with).
    using ArmedFaults = std::function<void(const std::vector<kestran::sim::SimFault> &)>;
    void TellArmedFaults(ArmedFaults told) { tellArmed_ = std::move(told); }

private:
    void AddFault(const kestran::sim::SimFaultSpec &fault);
    QAction *AddSwitch(QMenu &menu, const QString &name, const QString &text,
                       const kestran::sim::SimFaultSpec &fault, kestran::sim::FaultSetting setting);
    void AddChoices(const kestran::sim::SimFaultSpec &fault);
    void Apply(const kestran::sim::SimFaultSpec &fault, kestran::sim::FaultSetting setting) const;
    // The chosen profile's power and mode names, as the bench tells a board's setting.
    kestran::sim::SettingNames ProfileNames() const;
    // `what` armed under `key` as `fault` (or disarmed with an empty `what`).
    void Arm(const QString &key, const QString &what, const kestran::sim::SimFault &fault);

    const kestran::station::Station &station_;
    kestran::sim::SimulatedBench &bench_;
    std::function<void(const QString &)> show_;
    std::map<QString, QString> armed_;
    std::map<QString, kestran::sim::SimFault> armedFaults_;
    ArmedFaults tellArmed_;
    QLabel *armedLabel_ = nullptr;
    QStatusBar *bar_ = nullptr;
};

} // namespace kestran::app
