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
    per::IdBurning(station_.Bench(), Memo3Log(), per::BoardId::Tx);
}
void TForm1::Button8Click() {
    per::IdBurning(station_.Bench(), Memo3Log(), per::BoardId::Rx);
}

// Each run that starts gets a fresh chart; a press that fails leaves the last run's.
void TForm1::Button9Click() {
    const per::StartResult started = station_.Per().Start(station_.Context(Memo3Log()));
    if (started.outcome.Ok())
        perChart->Clear();
    ApplyTimers(*this, started.timers);
}
void TForm1::Button10Click() {
    ApplyTimers(*this, station_.Per().Stop());
}
void TForm1::Timer1Timer() {
    ApplyTimers(*this, station_.Per().CycleStart(station_.Context(Memo3Log())));
}

void TForm1::Timer2Timer() {
    ApplyTimers(*this,
                station_.Per().MeterTick(station_.Context(Memo3Log()), LocaleDecimalSeparator()));
    if (station_.Per().LastTickSettled())
        perChart->AddCycle(station_.Per().LastRxCount(),
                           per::PacketErrorRate(station_.Per().LastRxCount()));
}

void TForm1::Button11Click() {
    per::SetPerChannel(station_.Context(Memo3Log()), station_.Per().Boards(),
                       ToStdString(Edit4->text()));
}

void TForm1::Button12Click() {
    per::SetPerPower(station_.Context(Memo3Log()), station_.Per().Boards(),
                     ComboBox9->currentIndex(), ToStdString(ComboBox9->currentText()));
}

void TForm1::Button13Click() {
    per::SetPerRfMode(station_.Context(Memo3Log()), station_.Per().Boards(),
                      ComboBox10->currentIndex(), ToStdString(ComboBox10->currentText()));
}
