#pragma once
// The station mode's one large view, for an operator testing board after board: the
// operator's name (asked once), a serial-number field that a barcode scanner types into, the
// plan's steps as they run, one big verdict readable across a bench that stays until the next
// scan, and the last units tested below it. It only shows; StationMode runs the plans.

#include "app/station/PlanVerdict.h"
#include "plan/PlanEvent.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kestran::app {

class StationView final : public QWidget {
    Q_OBJECT

public:
    explicit StationView(QWidget *parent = nullptr);

    // The operator's name, offered as `suggested` until confirmed with Enter; the serial
    // field takes scans only from then on.
    void AskOperator(const QString &suggested);
    // Empty until confirmed.
    QString Operator() const { return operator_; }
    // The lot typed, empty for none.
    QString Lot() const;
    // The plan's title and its steps, each with its command, before any runs.
    void ShowPlan(const QString &title, const QList<QPair<QString, QString>> &steps);
    // A scan refused, or told something about (a plan already running...), under the field.
    void Note(const QString &text);
    // No scan is taken while the plan cannot be run: `why` in the verdict's place. An empty
    // `why` takes scans again.
    void RefuseScans(const QString &why);
    // Results of the simulated bench: marked on the verdict and in the last units, never to
    // pass for measured ones.
    void SetSimulated(bool simulated);

    // A plan begins on `serial`: the last verdict goes, the steps start afresh.
    void ShowTesting(const QString &serial);
    // What the plan's run has come to: a step begun or judged, a group again, its counts.
    void Show(const kestran::plan::PlanEvent &event);
    // The plan ended: the big verdict, with `errors` (the runner's standard error) where the
    // board has none.
    void ShowEnd(PlanVerdict verdict, const QString &errors);

    QLineEdit *operatorName;
    QLineEdit *serial;
    QLineEdit *lot; // the lot or batch of the boards scanned, kept with their runs
    QLabel *plan;
    QLabel *note;
    QLabel *verdict;
    QLabel *simulatedMark; // over the verdict while the bench is simulated
    QLabel *detail;
    QTableWidget *steps;
    QTableWidget *lastUnits;

signals:
    // Enter in the serial field with printable text in it.
    void SerialScanned(const QString &serial);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ConfirmOperator();
    void TakeScan();
    // The step row of `name`, made when the plan file did not list it.
    int StepRow(const QString &name, int number = 0);
    void SetStepCell(int row, int column, const QString &text, const QString &tip = {});
    // The verdict's look: its text as large as the width allows, on `background`.
    void ShowVerdict(const QString &text, const QString &background, const QString &foreground);
    void FitVerdict();
    void ShowBegun(const kestran::plan::StepAttemptBegan &begun);
    void ShowJudged(const kestran::plan::StepJudged &judged);
    // The row of the first step judged `verdict`; -1 for none.
    int FirstStepJudged(const QString &verdict) const;
    // "per-mid: PER 0.2982 ...", for the line under the big verdict.
    QString StepReason(int row) const;

    // Scans are taken: an operator confirmed, and a plan to run.
    void EnableScans();

    QString operator_;
    QString refused_; // why no scan is taken; empty: they are
    bool simulated_ = false;
    QString serialUnderTest_;
    QString counts_;
    QPair<QString, QString> verdictColours_; // background, text
};

} // namespace kestran::app
