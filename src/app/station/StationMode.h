#pragma once
// The window's station mode: one large view (StationView) in the place of the top bar and
// the three pages, which stay as they are, one switch away in the Station menu. Each scan
// runs the plan as kestran-cli does it (PlanProcess), shown from its events, with the window's
// profile folder and chip, the faults armed in the Bench menu, the window's recording setting and
// the operator; the window's own bench stays idle meanwhile. Leaving the mode, or closing the
// window, mid-plan stops the plan: its records say interrupted, and the switch follows its end.

#include "app/station/PlanVerdict.h"
#include "plan/PlanEvent.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QStackedWidget;

namespace kestran::app {

class PlanProcess;
class StationView;
class TForm1;

struct StationSetup {
    // kestran-cli; empty: the one beside the window's executable, as a package puts it.
    QString runner{};
    // The plan file; empty: asked for when the mode is entered.
    QString plan{};
    // Offered when the operator is asked for a name.
    QString operatorName{};
    // The --sim values of the faults armed on the window's simulated bench now.
    std::function<QStringList()> simOptions{};
    // Asks for a plan file (empty: none chosen); empty means a file dialog.
    std::function<QString()> choosePlan{};
    // Shut while a plan runs: what would reach the window's own bench (the Bench menu).
    QMenu *benchMenu = nullptr;
};

class StationMode final : public QObject {
    Q_OBJECT

public:
    // Adds the Station menu to `form`'s menu bar (the window growing by the bar when it had
    // none) and the view in the place of the window's client area.
    static StationMode *AddTo(TForm1 &form, StationSetup setup);
    StationMode(TForm1 &form, StationSetup setup);
    // A plan still running is stopped and waited for.
    ~StationMode() override;

    // False, with a message, when the window's bench is busy or no plan is chosen.
    bool Enter();
    // At once when no plan runs; otherwise the plan is stopped and the switch follows its end.
    void Leave();
    bool Active() const;
    bool PlanRunning() const;
    const QString &Plan() const { return setup_.plan; }
    // The arguments kestran-cli is given for a scan of `serial`, now.
    QStringList RunnerArguments(const QString &serial) const;

    StationView &View() const { return *view_; }
    PlanProcess &Process() const { return *process_; }
    QAction &ModeAction() const { return *modeAction_; }

signals:
    // The verdict is on the view.
    void PlanEnded(PlanVerdict verdict);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Scan(const QString &serial);
    void TakeEvent(const kestran::plan::PlanEvent &event);
    void End(bool exited, int status, const QString &errors);
    void ShowPages(bool station);
    // The plan's title and steps on the view, as the file gives them.
    void ReadPlanForView();
    // Shut or open what must not run beside a plan.
    void ShutWhileRunning(bool running);

    TForm1 &form_;
    StationSetup setup_;
    QStackedWidget *stack_;
    StationView *view_;
    PlanProcess *process_;
    QAction *modeAction_;
    QAction *planAction_;
    std::optional<kestran::plan::StepVerdict> planVerdict_; // as the plan's end gave it
    QString stepCommand_;   // the command of the step attempt under way
    QString underTest_;     // the serial of the plan under way, or of the last
    bool recorded_ = false; // the plan under way records: the lab's server is told at its end
    bool leaving_ = false;  // the mode is left once the plan under way has ended
    bool stopping_ = false; // the plan under way was stopped
};

} // namespace kestran::app
