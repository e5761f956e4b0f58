// PER page handlers: ID burning, the PER run and its timers, the PER settings.

#include "app/PerChart.h"
#include "app/QtText.h"
#include "app/Unit1.h"
#include "per/IdBurning.h"
#include "per/PerSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

namespace per = kestran::per;

namespace {

// Enabling a running timer leaves its interval running, as the PER cycle expects.
void SetEnabled(QTimer &timer, bool enabled) {
    if (!enabled)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

void ApplyTimers(TForm1 &form, per::TimerStates states) {
    SetEnabled(*form.Timer1, states.timer1);
    SetEnabled(*form.Timer2, states.timer2);
}

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

} // namespace

void TForm1::Button7Click() {
    per::IdBurning({adapter_, clock_}, Memo3Log(), per::BoardId::Tx);
}
void TForm1::Button8Click() {
    per::IdBurning({adapter_, clock_}, Memo3Log(), per::BoardId::Rx);
}

// Each press of "PER" starts a fresh chart.
void TForm1::Button9Click() {
    perChart->Clear();
    ApplyTimers(*this, perRun_.Start(ContextFor(Memo3Log())).timers);
}
void TForm1::Button10Click() {
    ApplyTimers(*this, perRun_.Stop());
}
void TForm1::Timer1Timer() {
    ApplyTimers(*this, perRun_.CycleStart(ContextFor(Memo3Log())));
}

void TForm1::Timer2Timer() {
    ApplyTimers(*this, perRun_.MeterTick(ContextFor(Memo3Log()), LocaleDecimalSeparator()));
    if (perRun_.LastTickSettled())
        perChart->AddCycle(perRun_.LastRxCount(), per::PacketErrorRate(perRun_.LastRxCount()));
}

void TForm1::Button11Click() {
    RunClick([&] {
        per::SetPerChannel(ContextFor(Memo3Log()), perRun_.Boards(), ToStdString(Edit4->text()));
    });
}

void TForm1::Button12Click() {
    per::SetPerPower(ContextFor(Memo3Log()), perRun_.Boards(), ComboBox9->currentIndex(),
                     ToStdString(ComboBox9->currentText()));
}

void TForm1::Button13Click() {
    per::SetPerRfMode(ContextFor(Memo3Log()), perRun_.Boards(), ComboBox10->currentIndex(),
                      ToStdString(ComboBox10->currentText()));
}
