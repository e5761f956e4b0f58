/*
 * Takes the settings of an RX sweep and shows its points as they come in. BuildSweepWindow lays
 * out the form and chart made here and supplies the buttons and status line. Began must come
 * first, since it empties result_ and sets the count that PointDone and Ended report against.
 * PointDone adds each point to both result_ and the chart, so the table and the picture show the
 * same points, and Ended closes the run without touching either.
 */
#include "app/sweeps/RxSweepWindow.h"

#include "app/QtText.h"
#include "app/charts/RxSweepChart.h"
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

// 600,000 ms is ten minutes on one channel.
constexpr int kLongestListenMs = 600'000;

} // namespace

RxSweepWindow::RxSweepWindow(std::function<void()> start, std::function<void()> stop,
                             const SaveHooks &saving, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("RxSweep"));
    setWindowTitle(QStringLiteral("RX sweep"));
    channels = new QLineEdit(QStringLiteral("2402:2480:26"), this);
    channels->setObjectName(QStringLiteral("RxSweepChannels"));
    listenMs = new QSpinBox(this);
    listenMs->setObjectName(QStringLiteral("RxSweepListen"));
    listenMs->setRange(1, kLongestListenMs);
    listenMs->setValue(1000);
    listenMs->setSuffix(QStringLiteral(" ms"));
    chart = new RxSweepChart(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Channels (MHz):"), channels);
    form->addRow(QStringLiteral("Listen on each:"), listenMs);
    // The caption and the table are passed as functions, so each is worked out from the window's
    // state when it is asked for.
    const SweepButtons buttons =
        BuildSweepWindow(*this,
                         {form, chart, QStringLiteral("rx-sweep"), [this] { return asked_; },
                          [this] { return PointTable(); }},
                         saving, std::move(start), std::move(stop));
    startButton = buttons.start;
    stopButton = buttons.stop;
    status = buttons.status;
    ShowRunning(false);
}

void RxSweepWindow::Began(const campaign::CampaignInfo &info, size_t channelCount) {
    result_ = {};
    result_.info = info;
    planned_ = channelCount;
    // Taken before the run and kept after it, when the fields can be edited again. The opening
    // values give "RX sweep: 2402:2480:26 MHz, 1000 ms each".
    asked_ =
        QStringLiteral("RX sweep: %1 MHz, %2 ms each").arg(channels->text()).arg(listenMs->value());
    chart->Clear();
    status->setText(QStringLiteral("Channel 1 of %1").arg(channelCount));
    ShowRunning(true);
}

void RxSweepWindow::PointDone(const campaign::RxPoint &point) {
    result_.points.push_back(point);
    chart->AddPoint(point);
    // Once the last planned channel is in, no next one is announced; the text waits for Ended.
    if (result_.points.size() < planned_)
        status->setText(
            QStringLiteral("Channel %1 of %2").arg(result_.points.size() + 1).arg(planned_));
}

void RxSweepWindow::Ended(const campaign::RxSweepResult &result) {
    // Only these two values are taken over; the info from Began and the points gathered by
    // PointDone stay, and the count in the status is of those points.
    result_.outcome = result.outcome;
    result_.listenMs = result.listenMs;
    status->setText(
        SweepEndText(result.outcome, result_.points.size(), planned_, QStringLiteral("channels")));
    ShowRunning(false);
}

// With no points yet the table is the header alone.
CsvTable RxSweepWindow::PointTable() const {
    CsvTable table{std::string(campaign::kRxPointHeader), {}};
    for (const campaign::RxPoint &point : result_.points)
        table.rows.push_back(campaign::RxPointRow(result_.info, point));
    return table;
}

void RxSweepWindow::ShowRunning(bool running) {
    running_ = running;
    startButton->setEnabled(!running);
    stopButton->setEnabled(running);
    channels->setEnabled(!running);
    listenMs->setEnabled(!running);
}

} // namespace kestran::app
