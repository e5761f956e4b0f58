// PM page handlers: the three sleep commands.

#include "app/QtText.h"
#include "app/window/Unit1.h"
#include "pm/SleepTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

namespace kestran::app {

namespace pm = kestran::pm;
using kestran::link::CommandContext;

namespace {

// What a sleep button sends, as the page shows it at the click.
std::function<kestran::link::Outcome(const CommandContext &)>
SleepCommand(const TForm1 &form, const QPushButton &button, pm::SleepButton which) {
    const pm::WakeUp wakeUp = form.CheckBox3->isChecked() ? pm::WakeUp::Io : pm::WakeUp::Timer;
    return
        [which, wakeUp, caption = ToStdString(button.text()), io = ShownItemIndex(*form.ComboBox8),
         time = ToStdString(form.Edit1->text())](const CommandContext &context) {
            return pm::SendSleepCommand(context, {which, caption, wakeUp, io, time});
        };
}

} // namespace

void TForm1::Button4Click() {
    RunCommand(*Button4, *memo2Bench_, SleepCommand(*this, *Button4, pm::SleepButton::Deep), true);
}
void TForm1::Button5Click() {
    RunCommand(*Button5, *memo2Bench_, SleepCommand(*this, *Button5, pm::SleepButton::Suspend),
               true);
}
void TForm1::Button6Click() {
    RunCommand(*Button6, *memo2Bench_,
               SleepCommand(*this, *Button6, pm::SleepButton::DeepRetention), true);
}

} // namespace kestran::app
