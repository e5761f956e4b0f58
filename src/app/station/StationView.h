#pragma once
// The station mode's one large view, for an operator testing board after board: the
// operator's name (asked once), a serial-number field that a barcode scanner types into, the
// plan's steps as they run, one big verdict readable across a bench that stays until the next
// scan, and the last units tested below it. It only shows; StationMode runs the plans.

#include "app/station/PlanLines.h"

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

    // A plan begins on `serial`: the last verdict goes, the steps start afresh.
    void ShowTesting(const QString &serial);
    void Show(const PlanLine &line);
    // The plan ended: the big verdict, with `errors` (the runner's standard error) where the
    // board has none.
    void ShowEnd(PlanVerdict verdict, const QString &errors);

    QLineEdit *operatorName;
    QLineEdit *serial;
    QLineEdit *lot; // the lot or batch of the boards scanned, kept with their runs
    QLabel *plan;
    QLabel *note;
    QLabel *verdict;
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
    // The row of the first step judged `verdict`; -1 for none.
    int FirstStepJudged(const QString &verdict) const;
    // "per-mid: PER 0.2982 ...", for the line under the big verdict.
    QString StepReason(int row) const;

    QString operator_;
    QString serialUnderTest_;
    QString counts_;
    QPair<QString, QString> verdictColours_; // background, text
};

} // namespace kestran::app
