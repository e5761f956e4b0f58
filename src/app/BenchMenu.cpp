/*
 * Builds the menu that sets faults on a simulated bench and asks what its boards are doing. The
 * constructor walks the fault table and turns entries into a tick, a submenu of ticks or a submenu
 * of exclusive choices, as their menu form says. A tick or choice goes through Apply, which hands
 * the fault's own function to RunOnBench instead of calling it here. The boards' description takes
 * the way back through Qt's event queue, so that it is shown on the application's thread.
 */
#include "app/BenchMenu.h"

#include "app/QtText.h"

#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

#include <optional>

namespace sim = kestran::sim;
namespace station = kestran::station;

namespace {

// Object names follow the fault and the choice's position: "Bench-busy-stuck",
// "Bench-no-usb-0".
QString ActionName(const sim::SimFaultSpec &fault, std::optional<size_t> choice = {}) {
    QString name = QStringLiteral("Bench-") + ToQString(fault.name);
    if (choice)
        name += QStringLiteral("-%1").arg(*choice);
    return name;
}

} // namespace

BenchMenu *BenchMenu::AddTo(QMainWindow &window, const station::Station &station,
                            std::function<void(const QString &)> show) {
    // Null for an adapter that is not simulated: no menu is added and the window keeps its size.
    sim::SimulatedBench *bench = station.Adapter().Simulated();
    if (!bench)
        return nullptr;
    auto *menu = new BenchMenu(station, *bench, std::move(show), &window);
    window.menuBar()->addMenu(menu);
    const QSize client = window.size();
    // The hint is read after the menu was added, so it counts the new entry: a height of 600 with
    // a hint of 22 becomes 622.
    window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    return menu;
}

BenchMenu::BenchMenu(const station::Station &station, sim::SimulatedBench &bench,
                     std::function<void(const QString &)> show, QWidget *parent)
    : QMenu(QStringLiteral("&Bench"), parent), station_(station), bench_(bench),
      show_(std::move(show)) {
    setObjectName(QStringLiteral("BenchMenu"));
    for (const sim::SimFaultSpec &fault : sim::SimFaultTable())
        AddFault(fault);
    addSeparator();
    QAction *wake = addAction(QStringLiteral("Wake the DUT by IO"));
    wake->setObjectName(QStringLiteral("BenchWakeByIo"));
    connect(wake, &QAction::triggered, this, [this] {
        // Captures the bench and not the menu, so this job does not need the menu to be alive.
        station_.RunOnBench([&bench = bench_] { bench.WakeByIo(sim::Target::SwireDut); });
    });
    // Read where the boards live, shown where the window lives.
    QAction *state = addAction(QStringLiteral("What the boards are doing..."));
    state->setObjectName(QStringLiteral("BenchBoardStates"));
    connect(state, &QAction::triggered, this, [this] {
        station_.RunOnBench([this, menu = QPointer<BenchMenu>(this)] {
            const QString text = ToQString(bench_.DescribeBoards()).trimmed();
            QMetaObject::invokeMethod(
                qApp,
                [menu, text] {
                    // Tested on the application's thread, where widgets are deleted: if the menu
                    // went away in the meantime, the text is dropped.
                    if (menu)
                        menu->show_(text);
                },
                Qt::QueuedConnection);
        });
    });
}

void BenchMenu::AddFault(const sim::SimFaultSpec &fault) {
    const QString text = ToQString(fault.help);
    switch (fault.menu) {
    case sim::MenuForm::Hidden:
        return;
    case sim::MenuForm::Switch:
        AddSwitch(*this, ActionName(fault), text, fault, {});
        return;
    case sim::MenuForm::SwitchPerChoice: {
        QMenu *menu = addMenu(text);
        for (size_t i = 0; i < fault.choices.size(); ++i)
            AddSwitch(*menu, ActionName(fault, i), ToQString(fault.choices[i].label), fault,
                      {.number = fault.choices[i].number});
        return;
    }
    case sim::MenuForm::Choices:
        AddChoices(fault);
        return;
    }
}

// Unticked is the working bench; ticking sets the fault, unticking takes it back.
QAction *BenchMenu::AddSwitch(QMenu &menu, const QString &name, const QString &text,
                              const sim::SimFaultSpec &fault, sim::FaultSetting setting) {
    QAction *action = menu.addAction(text);
    action->setObjectName(name);
    action->setCheckable(true);
    // The lambda keeps its own copy of the setting and overwrites `on` at each toggle, hence
    // mutable. The fault is held by reference, so its table entry must outlive the menu.
    connect(action, &QAction::toggled, this, [this, &fault, setting](bool on) mutable {
        setting.on = on;
        Apply(fault, setting);
    });
    return action;
}

void BenchMenu::AddChoices(const sim::SimFaultSpec &fault) {
    QMenu *menu = addMenu(ToQString(fault.help));
    auto *group = new QActionGroup(menu);
    for (size_t i = 0; i < fault.choices.size(); ++i) {
        const sim::FaultChoice &choice = fault.choices[i];
        QAction *action = menu->addAction(ToQString(choice.label));
        action->setObjectName(ActionName(fault, i));
        action->setCheckable(true);
        // Ticked before the connection below, so showing the default sends nothing to the bench. A
        // defaultChoice of 1 ticks the second entry; one outside the list ticks none.
        action->setChecked(static_cast<int>(i) == fault.defaultChoice);
        group->addAction(action);
        const sim::FaultSetting setting{choice.number, choice.share, choice.on};
        // Not toggled, which would fire for the entry the group unticks as well and apply that one
        // too.
        connect(action, &QAction::triggered, this,
                [this, &fault, setting] { Apply(fault, setting); });
    }
}

void BenchMenu::Apply(const sim::SimFaultSpec &fault, sim::FaultSetting setting) const {
    station_.RunOnBench([&bench = bench_, &fault, setting] { fault.apply(bench, setting); });
}
