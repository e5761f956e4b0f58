#pragma once
// The "Bench" menu of a window on the simulated bench: the faults the bench can rehearse,
// offered as the fault table says, so that a new operator can see every failure line of
// the tool without hardware. A DUT link variant chosen here holds until the next chip
// choice, which puts boards of the chosen chip type on the bench again.

#include "station/Backend.h"
#include "station/SimFaults.h"

#include <QMenu>

#include <functional>

class QMainWindow;

class BenchMenu final : public QMenu {
public:
    // Adds the menu to `window`'s menu bar when `backend` is the simulated bench and returns
    // it; adds nothing and returns nullptr for any other library. The window grows by the
    // menu bar, so its client area keeps its size.
    // `show` shows the operator a text (what the boards are doing).
    static BenchMenu *AddTo(QMainWindow &window, const kestran::station::Backend &backend,
                            std::function<void(const QString &)> show);

    BenchMenu(kestran::sim::SimulatedBench &bench, std::function<void(const QString &)> show,
              QWidget *parent);

private:
    void AddFault(const kestran::station::SimFaultSpec &fault);
    QAction *AddSwitch(QMenu &menu, const QString &name, const QString &text,
                       const kestran::station::SimFaultSpec &fault,
                       kestran::station::FaultSetting setting);
    void AddChoices(const kestran::station::SimFaultSpec &fault);

    kestran::sim::SimulatedBench &bench_;
    std::function<void(const QString &)> show_;
};
