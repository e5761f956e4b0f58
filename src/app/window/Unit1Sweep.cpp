// The PER sweep from the window: its window asks, the campaign core runs it on the bench
// thread with the page's log, and what it hands back is charted.

#include "app/QtText.h"
#include "app/runs/PerSweepRun.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/widgets/WindowPlacement.h"
#include "app/window/Unit1.h"
#include "campaign/Arguments.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <stdexcept>
#include <string_view>

namespace kestran::app {

namespace campaign = kestran::campaign;
namespace per = kestran::per;

namespace {

// The items of `list` that `text` names, comma-separated; none for an empty text.
std::vector<per::ListItem> NamedItems(const QComboBox &list, const QString &text,
                                      std::string_view what) {
    if (text.trimmed().isEmpty())
        return {};
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        names.push_back(ToStdString(list.itemText(i)));
    std::vector<per::ListItem> items;
    for (const std::string &name : campaign::SplitNames(ToStdString(text)))
        items.push_back({kestran::station::RequireItem(names, name, what), name});
    return items;
}

} // namespace

void TForm1::OpenPerSweep() {
    ShowOver(*perSweep, *this);
}

void TForm1::StartPerSweep() {
    if (perSweep->Running())
        return;
    campaign::PerPlan plan;
    try {
        plan.points =
            campaign::SweepPoints(campaign::ParseChannels(ToStdString(perSweep->channels->text())),
                                  NamedItems(*ComboBox9, perSweep->powers->text(), "power"),
                                  NamedItems(*ComboBox10, perSweep->modes->text(), "mode"));
    } catch (const std::runtime_error &error) { // ArgumentError, ChoiceError
        ShowMessage(QString::fromLocal8Bit(error.what()));
        return;
    }
    plan.cyclesPerPoint = static_cast<uint32_t>(perSweep->cyclesPerPoint->value());
    // The sweep drives the boards itself: the page's run gives way.
    if (PerRunActive())
        Button10Click();
    perSweepRun_->Start(plan);
}

void TForm1::StopPerSweep() {
    perSweepRun_->Stop();
}

} // namespace kestran::app
