/*
 * Takes the settings of a PER sweep and follows the run through the calls it is given. The
 * constructor builds the fields and the chart and hands them to BuildSweepWindow, which returns
 * the buttons and the status line. A run arrives as Began, then PointDone for each point, then
 * Ended. Began empties result_, PointDone fills it alongside the chart, and Ended puts the final
 * result in its place. PointTable reads result_, so a table taken mid-run holds the points so far.
 */
#include "app/sweeps/PerSweepWindow.h"

#include "app/QtText.h"
#include "app/charts/PerSweepChart.h"
#include "app/sweeps/SweepWindowFrame.h"
#include "campaign/CsvTables.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kestran::app {

namespace campaign = kestran::campaign;

namespace {

constexpr int kMostCyclesPerPoint = 10000;

QLineEdit *MakeEdit(QWidget *parent, const char *name, const QString &text,
                    const QString &placeholder = {}) {
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

PerSweepWindow::PerSweepWindow(std::function<void()> start, std::function<void()> stop,
                               const SaveHooks &saving, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PerSweep"));
    setWindowTitle(QStringLiteral("PER sweep"));
    channels = MakeEdit(this, "SweepChannels", QStringLiteral("2402:2480:26"));
    cyclesPerPoint = new QSpinBox(this);
    cyclesPerPoint->setObjectName(QStringLiteral("SweepCycles"));
    cyclesPerPoint->setRange(1, kMostCyclesPerPoint);
    cyclesPerPoint->setValue(3);
    const QString asTheBoards = QStringLiteral("as the boards have it");
    powers = MakeEdit(this, "SweepPowers", {}, asTheBoards);
    modes = MakeEdit(this, "SweepModes", {}, asTheBoards);
    chart = new PerSweepChart(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Channels (MHz):"), channels);
    form->addRow(QStringLiteral("Cycles per point:"), cyclesPerPoint);
    form->addRow(QStringLiteral("Powers:"), powers);
    form->addRow(QStringLiteral("Modes:"), modes);
    // The form and the chart must exist by now, as both are handed over. The two lambdas read the
    // window when they are called, not here, so they give the caption and points of that moment.
    const SweepButtons buttons =
        BuildSweepWindow(*this,
                         {form, chart, QStringLiteral("per-sweep"), [this] { return asked_; },
                          [this] { return PointTable(); }},
                         saving, std::move(start), std::move(stop));
    startButton = buttons.start;
    stopButton = buttons.stop;
    status = buttons.status;
    // Must follow the three assignments above, as it uses both buttons.
    ShowRunning(false);
}

void PerSweepWindow::Began(const campaign::CampaignInfo &info, size_t points) {
    result_ = {};
    result_.info = info;
    plannedPoints_ = points;
    const QString asTheBoards = QStringLiteral("as the boards have it");
    // Fixed at the start, so the caption keeps the settings the sweep began with. The opening
    // fields give "PER sweep: 2402:2480:26 MHz, 3 cycles per point, powers as the boards have it,
    // modes as the boards have it".
    asked_ = QStringLiteral("PER sweep: %1 MHz, %2 cycles per point, powers %3, modes %4")
                 .arg(channels->text())
                 .arg(cyclesPerPoint->value())
                 .arg(powers->text().isEmpty() ? asTheBoards : powers->text(),
                      modes->text().isEmpty() ? asTheBoards : modes->text());
    chart->Clear();
    status->setText(QStringLiteral("Point 1 of %1").arg(points));
    ShowRunning(true);
}

void PerSweepWindow::PointDone(const campaign::PerPointResult &point) {
    result_.points.push_back(point);
    chart->AddPoint(point);
    // The status names the point under way: with 2 of 5 done it reads "Point 3 of 5". After the
    // fifth it stays as it is until Ended, instead of reading "Point 6 of 5".
    if (result_.points.size() < plannedPoints_)
        status->setText(
            QStringLiteral("Point %1 of %2").arg(result_.points.size() + 1).arg(plannedPoints_));
}

void PerSweepWindow::Ended(const campaign::PerCampaignResult &result) {
    result_ = result;
    status->setText(SweepEndText(result.outcome, result.points.size(), plannedPoints_,
                                 QStringLiteral("points")));
    ShowRunning(false);
}

CsvTable PerSweepWindow::PointTable() const {
    CsvTable table{std::string(campaign::kPerPointHeader), {}};
    for (const campaign::PerPointResult &point : result_.points)
        table.rows.push_back(campaign::PerPointRow(result_.info, point));
    return table;
}

void PerSweepWindow::ShowRunning(bool running) {
    running_ = running;
    startButton->setEnabled(!running);
    stopButton->setEnabled(running);
    // The element type is spelled out because the fields are pointers to different widget classes,
    // from which no common type is deduced.
    for (QWidget *field : std::initializer_list<QWidget *>{channels, cyclesPerPoint, powers, modes})
        field->setEnabled(!running);
}

} // namespace kestran::app
