// RF page handlers: carrier, TX bursts, RX test, settings, PA and GPIO.

#include "app/QtText.h"
#include "app/runs/RxSweepRun.h"
#include "app/sweeps/RxSweepWindow.h"
#include "app/widgets/WindowPlacement.h"
#include "app/window/Unit1.h"
#include "campaign/Arguments.h"
#include "platform/IntegerText.h"
#include "protocol/CommandBlock.h"
#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestran::app {

using kestran::link::CommandContext;
namespace campaign = kestran::campaign;
namespace rf = kestran::rf;

namespace {

rf::PaSelection PaControls(const TForm1 &form) {
    return {form.CheckBox1->isChecked(), form.ComboBox5->currentIndex(),
            form.ComboBox6->currentIndex(), ToStdString(form.ComboBox5->currentText()),
            ToStdString(form.ComboBox6->currentText())};
}

// What a TX burst button sends: the payload, the count chosen and the PA controls.
std::function<kestran::link::Outcome(const CommandContext &)>
TxBurstCommand(const TForm1 &form, rf::TxPayload payload) {
    return [payload, count = form.ComboBox4->currentIndex(), pa = PaControls(form)](
               const CommandContext &context) { return rf::TxBurst(context, payload, count, pa); };
}

} // namespace

// Each handler reads its controls now and leaves the command to the bench thread.

void TForm1::BitBtn1Click() {
    RunCommand(*BitBtn1, *memo1Bench_,
               [pa = PaControls(*this)](const CommandContext &c) { return rf::Carrier(c, pa); });
}

void TForm1::BitBtn2Click() {
    RunCommand(*BitBtn2, *memo1Bench_,
               [hop = CheckBox2->isChecked(), pa = PaControls(*this)](const CommandContext &c) {
                   return rf::CarrierData(c, hop, pa);
               });
}

void TForm1::BitBtn3Click() {
    RunCommand(*BitBtn3, *memo1Bench_,
               [pa = PaControls(*this)](const CommandContext &c) { return rf::RxTest(c, pa); });
}

void TForm1::BitBtn4Click() {
    RunCommand(*BitBtn4, *memo1Bench_, TxBurstCommand(*this, rf::TxPayload::Prbs9));
}
void TForm1::BitBtn5Click() {
    RunCommand(*BitBtn5, *memo1Bench_, TxBurstCommand(*this, rf::TxPayload::Pattern55));
}
void TForm1::BitBtn6Click() {
    RunCommand(*BitBtn6, *memo1Bench_, TxBurstCommand(*this, rf::TxPayload::Pattern0f));
}

void TForm1::BitBtn7Click() {
    RunCommand(*BitBtn7, *memo1Bench_,
               [](const CommandContext &c) { return rf::ReadRssi(c).outcome; });
}

void TForm1::NoteChannelByte(const QString &channelText) {
    const std::optional<int32_t> megahertz =
        kestran::platform::TryStrToInt(ToStdString(channelText));
    if (!megahertz ||
        (*megahertz >= campaign::kLowestChannelMhz && *megahertz <= campaign::kHighestChannelMhz))
        return;
    const uint8_t byte = kestran::protocol::ChannelByte(*megahertz);
    statusBar()->showMessage(
        QStringLiteral("Set_Channel %1 MHz: outside %2-%3 MHz; the byte sent, 0x%4, means %5 MHz")
            .arg(*megahertz)
            .arg(campaign::kLowestChannelMhz)
            .arg(campaign::kHighestChannelMhz)
            .arg(byte, 2, 16, QLatin1Char('0'))
            .arg(kestran::protocol::kChannelBaseMhz + byte));
}

void TForm1::BitBtn8Click() {
    NoteChannelByte(Edit2->text());
    RunCommand(*BitBtn8, *memo1Bench_,
               [channel = ToStdString(Edit2->text())](const CommandContext &c) {
                   return rf::SetChannel(c, channel);
               });
}

void TForm1::BitBtn9Click() {
    RunCommand(*BitBtn9, *memo1Bench_,
               [index = ComboBox2->currentIndex(), name = ToStdString(ComboBox2->currentText())](
                   const CommandContext &c) { return rf::SetPower(c, index, name); });
}

void TForm1::BitBtn10Click() {
    RunCommand(*BitBtn10, *memo1Bench_,
               [index = ComboBox3->currentIndex(), name = ToStdString(ComboBox3->currentText())](
                   const CommandContext &c) { return rf::SetRfMode(c, index, name); });
}

void TForm1::Button1Click() {
    RunCommand(*Button1, *memo1Bench_,
               [](const CommandContext &c) { return rf::ReadRxCount(c).outcome; });
}

void TForm1::Button2Click() {
    RunCommand(*Button2, *memo1Bench_,
               [pa = PaControls(*this)](const CommandContext &c) { return rf::SetGpio(c, pa); });
}

void TForm1::CheckBox1Click() {
    const bool ticked = CheckBox1->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(ComboBox5), static_cast<QWidget *>(ComboBox6),
                             static_cast<QWidget *>(Button2)})
        control->setEnabled(ticked);
    if (!ticked)
        RunCommand(*CheckBox1, *memo1Bench_, rf::DisablePa);
}

void TForm1::ComboBox5Change() {
    if (!station_.Profile().pa_enable)
        return;
    std::vector<std::string> txNames;
    for (int i = 0; i < ComboBox5->count(); ++i)
        txNames.push_back(ToStdString(ComboBox5->itemText(i)));
    const rf::RxPinChoice choice = rf::RebuildRxPins(txNames, ComboBox5->currentIndex(),
                                                     ToStdString(ComboBox6->currentText()));
    ComboBox6->clear();
    for (const std::string &name : choice.names)
        ComboBox6->addItem(ToQString(name));
    ComboBox6->setCurrentIndex(choice.selected);
}

void TForm1::OpenRxSweep() {
    ShowOver(*rxSweep, *this);
}

void TForm1::StartRxSweep() {
    if (rxSweep->Running())
        return;
    campaign::RxSweepPlan plan;
    try {
        plan.channels = campaign::ParseChannels(ToStdString(rxSweep->channels->text()));
    } catch (const std::runtime_error &error) { // ArgumentError
        ShowMessage(QString::fromLocal8Bit(error.what()));
        return;
    }
    plan.pa = PaControls(*this);
    plan.listenMs = static_cast<uint32_t>(rxSweep->listenMs->value());
    rxSweepRun_->Start(plan);
}

void TForm1::StopRxSweep() {
    rxSweepRun_->Stop();
}

} // namespace kestran::app
