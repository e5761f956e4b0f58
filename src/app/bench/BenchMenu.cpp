#include "app/bench/BenchMenu.h"

#include "app/QtText.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>
#include <optional>

namespace kestran::app {

namespace profiles = kestran::profiles;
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

// How long the status bar tells what the menu did.
constexpr int kToldForMs = 5000;

} // namespace

sim::SettingNames BenchMenu::ProfileNames() const {
    const profiles::CHIP_S &profile = station_.Profile();
    sim::SettingNames names;
    const auto &powers = profile.power_levels;
    names.powers.assign(powers.name.begin(),
                        powers.name.begin() +
                            std::clamp<int32_t>(powers.cnt, 0, powers.name.size()));
    const auto &modes = profile.rf_modes;
    names.modes.assign(modes.name.begin(),
                       modes.name.begin() + std::clamp<int32_t>(modes.cnt, 0, modes.name.size()));
    return names;
}

BenchMenu *BenchMenu::AddTo(QMainWindow &window, const station::Station &station,
                            std::function<void(const QString &)> show) {
    sim::SimulatedBench *bench = station.Adapter().Simulated();
    if (!bench)
        return nullptr;
    auto *menu = new BenchMenu(station, *bench, std::move(show), &window);
    window.menuBar()->addMenu(menu);
    menu->ReportIn(*window.statusBar());
    const QSize client = window.size();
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
        station_.RunOnBench([&bench = bench_, menu = QPointer<BenchMenu>(this)] {
            bench.WakeByIo(sim::Target::SwireDut);
            QMetaObject::invokeMethod(
                qApp,
                [menu] {
                    if (menu && menu->bar_)
                        menu->bar_->showMessage(QStringLiteral("The DUT's wake-up pin was driven"),
                                                kToldForMs);
                },
                Qt::QueuedConnection);
        });
    });
    // Read where the boards live, shown where the window lives.
    QAction *state = addAction(QStringLiteral("What the boards are doing..."));
    state->setObjectName(QStringLiteral("BenchBoardStates"));
    connect(state, &QAction::triggered, this, [this] {
        station_.RunOnBench([this, menu = QPointer<BenchMenu>(this), names = ProfileNames()] {
            const QString text = ToQString(bench_.DescribeBoards(names)).trimmed();
            QMetaObject::invokeMethod(
                qApp,
                [menu, text] {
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
    const QString shown =
        &menu == this ? ToQString(fault.name) : ToQString(fault.name) + QLatin1Char(' ') + text;
    connect(action, &QAction::toggled, this, [this, &fault, setting, name, shown](bool on) mutable {
        setting.on = on;
        Apply(fault, setting);
        Arm(name, on ? shown : QString(), {&fault, setting});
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
        action->setChecked(static_cast<int>(i) == fault.defaultChoice);
        group->addAction(action);
        const sim::FaultSetting setting{choice.number, choice.share, choice.on};
        const QString shown =
            static_cast<int>(i) == fault.defaultChoice
                ? QString()
                : ToQString(fault.name) + QLatin1Char(' ') + ToQString(choice.label);
        connect(action, &QAction::triggered, this, [this, &fault, setting, shown] {
            Apply(fault, setting);
            Arm(ToQString(fault.name), shown, {&fault, setting});
        });
    }
}

void BenchMenu::ReportIn(QStatusBar &bar) {
    bar_ = &bar;
    armedLabel_ = new QLabel;
    armedLabel_->setObjectName(QStringLiteral("BenchArmed"));
    armedLabel_->setContentsMargins(6, 0, 6, 0);
    armedLabel_->setStyleSheet(QStringLiteral("color: #a00000"));
    bar.addPermanentWidget(armedLabel_);
    Arm({}, {}, {});
}

QString BenchMenu::Armed() const {
    return armedLabel_ ? armedLabel_->text() : QString();
}

std::vector<sim::SimFault> BenchMenu::FaultsArmed() const {
    std::vector<sim::SimFault> faults;
    for (const auto &[_, armed] : armedFaults_)
        faults.push_back(armed);
    return faults;
}

void BenchMenu::Arm(const QString &key, const QString &what, const sim::SimFault &fault) {
    if (what.isEmpty()) {
        armed_.erase(key);
        armedFaults_.erase(key);
    } else {
        armed_[key] = what;
        armedFaults_[key] = fault;
    }
    if (tellArmed_)
        station_.RunOnBench([told = tellArmed_, faults = FaultsArmed()] { told(faults); });
    if (!armedLabel_)
        return;
    QStringList names;
    for (const auto &[_, name] : armed_)
        names << name;
    armedLabel_->setText(names.isEmpty() ? QString()
                                         : QStringLiteral("Bench faults: ") + names.join(", "));
    armedLabel_->setVisible(!names.isEmpty());
}

void BenchMenu::Apply(const sim::SimFaultSpec &fault, sim::FaultSetting setting) const {
    station_.RunOnBench([&bench = bench_, &fault, setting] { fault.apply(bench, setting); });
}

} // namespace kestran::app
