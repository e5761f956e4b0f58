// PM page handlers: the three sleep commands.

#include "app/QtText.h"
#include "app/Unit1.h"
#include "pm/SleepTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace pm = kestran::pm;

namespace {

void RunSleepButton(TForm1 &form, const QPushButton &button, pm::SleepButton which) {
    const std::string caption = ToStdString(button.text());
    const std::string wakeUpTime = ToStdString(form.Edit1->text());
    const pm::WakeUp wakeUp = form.CheckBox3->isChecked() ? pm::WakeUp::Io : pm::WakeUp::Timer;
    pm::SendSleepCommand(form.Station().Context(form.Memo2Log()),
                         {which, caption, wakeUp, ShownItemIndex(*form.ComboBox8), wakeUpTime});
}

} // namespace

void TForm1::Button4Click() {
    RunSleepButton(*this, *Button4, pm::SleepButton::Deep);
}
void TForm1::Button5Click() {
    RunSleepButton(*this, *Button5, pm::SleepButton::Suspend);
}
void TForm1::Button6Click() {
    RunSleepButton(*this, *Button6, pm::SleepButton::DeepRetention);
}
