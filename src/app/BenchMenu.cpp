#include "app/BenchMenu.h"

#include "link/AdapterLibrary.h"
#include "profiles/MailboxMap.h"
#include "sim/SimulatedBench.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

namespace sim = kestran::sim;

namespace {

constexpr int kDefaultRssi = -60;
// A little loss, so that a PER run on the simulated bench shows figures worth reading.
constexpr int kDefaultPerLossPercent = 2;
constexpr int32_t kLinkVariants = 3;

} // namespace

BenchMenu *BenchMenu::AddTo(QMainWindow &window, kestran::link::AdapterLibrary &adapter) {
    auto *bench = dynamic_cast<sim::SimulatedBench *>(&adapter);
    if (!bench)
        return nullptr;
    auto *menu = new BenchMenu(*bench, &window);
    window.menuBar()->addMenu(menu);
    const QSize client = window.size();
    window.setFixedSize(client.width(), client.height() + window.menuBar()->sizeHint().height());
    return menu;
}

BenchMenu::BenchMenu(sim::SimulatedBench &bench, QWidget *parent)
    : QMenu(QStringLiteral("&Bench"), parent), bench_(bench) {
    setObjectName(QStringLiteral("BenchMenu"));
    AddSwitch("BenchAdapter", QStringLiteral("EVK adapter plugged in"), true,
              [this](bool on) { bench_.SetAdapterAttached(on); });
    const std::pair<const char *, uint32_t> boards[] = {
        {"BenchIdBoard", kestran::link::kAdapterIndex},
        {"BenchTxBoard", kestran::link::kPerTxIndex},
        {"BenchRxBoard", kestran::link::kPerRxIndex}};
    const QString boardTexts[] = {QStringLiteral("ID board plugged in (USB 0xFFFF)"),
                                  QStringLiteral("PER TX board plugged in (USB 0)"),
                                  QStringLiteral("PER RX board plugged in (USB 1)")};
    for (size_t i = 0; i < std::size(boards); ++i) {
        const uint32_t index = boards[i].second;
        AddSwitch(boards[i].first, boardTexts[i], true,
                  [this, index](bool on) { bench_.SetUsbTargetAttached(index, on); });
    }
    addSeparator();

    AddSwitch("BenchDutSilent", QStringLiteral("DUT silent"), false,
              [this](bool on) { bench_.SetDutSilent(on); });
    QMenu *variants = addMenu(QStringLiteral("DUT link variant (until the next chip choice)"));
    for (int32_t variant = 0; variant < kLinkVariants; ++variant)
        AddCommand(*variants, QStringLiteral("BenchLinkVariant%1").arg(variant),
                   QStringLiteral("Variant %1").arg(variant),
                   [this, variant] { bench_.SetDutLinkVariant(variant); });
    AddSwitch("BenchStartStuck", QStringLiteral("Start slot stuck busy"), false,
              [this](bool on) { bench_.SetStartStuckBusy(on); });
    AddCommand(*this, QStringLiteral("BenchWakeByIo"), QStringLiteral("Wake the DUT by IO"),
               [this] { bench_.WakeByIo(sim::Target::SwireDut); });
    addSeparator();

    AddChoices(QStringLiteral("DUT RSSI"), "BenchRssi", {-30, -45, -60, -75, -90}, kDefaultRssi,
               QStringLiteral(" dBm"),
               [this](int dBm) { bench_.SetRssi(static_cast<int8_t>(dBm)); });
    AddChoices(QStringLiteral("PER loss"), "BenchPerLoss", {0, 2, 10, 50, 100},
               kDefaultPerLossPercent, QStringLiteral(" %"),
               [this](int percent) { bench_.SetPerLossRate(percent / 100.0); });
    addSeparator();

    AddSwitch("BenchEraseFails", QStringLiteral("Flash erase fails"), false,
              [this](bool on) { bench_.SetEraseFails(on); });
    AddSwitch("BenchIdByteFails", QStringLiteral("Flash ID byte will not program"), false,
              [this](bool on) {
                  bench_.SetFlashByteFails(on ? std::optional(kestran::protocol::kIdFlashAddress)
                                              : std::nullopt);
              });
}

void BenchMenu::AddSwitch(const char *name, const QString &text, bool on,
                          std::function<void(bool)> set) {
    QAction *action = addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(on);
    connect(action, &QAction::toggled, this, std::move(set));
}

void BenchMenu::AddCommand(QMenu &menu, const QString &name, const QString &text,
                           std::function<void()> run) {
    QAction *action = menu.addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
}

void BenchMenu::AddChoices(const QString &title, const char *name, const QList<int> &values,
                           int first, const QString &unit, std::function<void(int)> set) {
    QMenu *menu = addMenu(title);
    auto *group = new QActionGroup(menu);
    for (const int value : values) {
        QAction *action = menu->addAction(QString::number(value) + unit);
        action->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(value));
        action->setCheckable(true);
        action->setChecked(value == first);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [set, value] { set(value); });
    }
    set(first);
}
