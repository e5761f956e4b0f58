#include "app/history/HistoryWindow.h"

#include "app/QtText.h"
#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/charts/PerSweepChart.h"
#include "campaign/WallClock.h"
#include "results/export/RunExport.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include <sstream>

namespace kestran::app {

namespace results = kestran::results;
namespace campaign = kestran::campaign;

namespace {

constexpr size_t kListed = 500;
const QString kAllProfiles = QStringLiteral("All profiles");
const QString kAllOutcomes = QStringLiteral("All outcomes");

std::vector<std::string> RecordedProfiles(results::SqliteDatabase &database) {
    results::SqliteStatement query =
        database.Prepare("SELECT DISTINCT profile FROM runs WHERE profile != '' ORDER BY profile");
    std::vector<std::string> profiles;
    while (query.Step())
        profiles.push_back(query.Text(0));
    return profiles;
}

} // namespace

HistoryWindow::HistoryWindow(std::filesystem::path database, const SaveHooks &saving,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), database_(std::move(database)) {
    setObjectName(QStringLiteral("History"));
    setWindowTitle(QStringLiteral("History"));
    profileFilter = new QComboBox(this);
    profileFilter->addItem(kAllProfiles);
    outcomeFilter = new QComboBox(this);
    outcomeFilter->addItem(kAllOutcomes);
    for (const auto outcome : {results::RunOutcome::Passed, results::RunOutcome::Failed,
                               results::RunOutcome::Interrupted, results::RunOutcome::WriteFailed})
        outcomeFilter->addItem(ToQString(std::string(results::OutcomeName(outcome))));
    sinceOn = new QCheckBox(QStringLiteral("Since (UTC)"), this);
    since = new QDateEdit(QDate::currentDate().addDays(-7), this);
    since->setCalendarPopup(true);
    since->setEnabled(false);
    auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
    runs = new QTableWidget(0, 6, this);
    runs->setHorizontalHeaderLabels({QStringLiteral("Run"), QStringLiteral("Started (UTC)"),
                                     QStringLiteral("Outcome"), QStringLiteral("PER"),
                                     QStringLiteral("Adapter"), QStringLiteral("Command")});
    runs->setSelectionBehavior(QAbstractItemView::SelectRows);
    runs->setSelectionMode(QAbstractItemView::SingleSelection);
    runs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runs->verticalHeader()->hide();
    runs->horizontalHeader()->setStretchLastSection(true);
    status = new QLabel(this);
    cycleChart = new PerChart(this);
    summary = new PerSummaryPanel(this);
    sweepChart = new PerSweepChart(this);
    for (QCustomPlot *chart : std::initializer_list<QCustomPlot *>{cycleChart, sweepChart}) {
        chart->setMinimumSize(480, 320);
        AddSaveActions(*chart, QStringLiteral("run"), saving, [this] { return ShownTable(); });
    }
    auto *cyclePage = new QWidget(this);
    auto *cycleLayout = new QHBoxLayout(cyclePage);
    cycleLayout->addWidget(cycleChart, 1);
    cycleLayout->addWidget(summary);
    charts_ = new QStackedWidget(this);
    charts_->addWidget(cyclePage);
    charts_->addWidget(sweepChart);

    auto *filters = new QHBoxLayout;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{profileFilter, outcomeFilter, sinceOn, since, refresh})
        filters->addWidget(widget);
    filters->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(runs, 1);
    layout->addWidget(status);
    layout->addWidget(charts_, 2);

    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(profileFilter, &QComboBox::activated, this, [this] { Refresh(); });
    connect(outcomeFilter, &QComboBox::activated, this, [this] { Refresh(); });
    connect(sinceOn, &QCheckBox::toggled, this, [this](bool on) {
        since->setEnabled(on);
        Refresh();
    });
    connect(since, &QDateEdit::dateChanged, this, [this] { Refresh(); });
    connect(runs, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem *> chosen = runs->selectedItems();
        if (!chosen.isEmpty())
            ShowRun(runs->item(chosen.front()->row(), 0)->text().toLongLong());
    });
}

HistoryWindow::~HistoryWindow() = default;

results::RunStore *HistoryWindow::Store() {
    if (store_)
        return store_.get();
    std::error_code missing;
    if (!std::filesystem::exists(database_, missing)) {
        status->setText(
            QStringLiteral("No run recorded yet (%1)").arg(ToQString(database_.string())));
        return nullptr;
    }
    try {
        store_ = std::make_unique<results::RunStore>(database_);
    } catch (const results::StoreError &error) {
        status->setText(ToQString(error.what()));
    }
    return store_.get();
}

void HistoryWindow::Refresh() {
    runs->setRowCount(0);
    results::RunStore *store = Store();
    if (store == nullptr)
        return;
    results::RunFilter filter{.limit = kListed};
    if (profileFilter->currentIndex() > 0)
        filter.profile = profileFilter->currentText().toStdString();
    if (outcomeFilter->currentIndex() > 0)
        filter.outcome = results::OutcomeNamed(outcomeFilter->currentText().toStdString());
    if (sinceOn->isChecked())
        filter.since = std::chrono::system_clock::time_point(
            std::chrono::seconds(since->date().startOfDay(QTimeZone::utc()).toSecsSinceEpoch()));
    try {
        const QString profile = profileFilter->currentText();
        profileFilter->clear();
        profileFilter->addItem(kAllProfiles);
        for (const std::string &name : RecordedProfiles(store->Database()))
            profileFilter->addItem(ToQString(name));
        profileFilter->setCurrentText(profile);
        for (const results::RunListing &run : results::ListRuns(store->Database(), filter)) {
            const int row = runs->rowCount();
            runs->insertRow(row);
            const QStringList cells = {QString::number(run.id),
                                       ToQString(campaign::IsoTime(run.started)),
                                       ToQString(run.outcome),
                                       run.per ? ToQString(campaign::PerText(*run.per, '.'))
                                               : QStringLiteral("-"),
                                       ToQString(run.adapter),
                                       ToQString(run.command)};
            for (int column = 0; column < cells.size(); ++column)
                runs->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        status->setText(QStringLiteral("%1 runs").arg(runs->rowCount()));
    } catch (const results::StoreError &error) {
        status->setText(ToQString(error.what()));
    }
}

bool HistoryWindow::ShowRun(int64_t id) {
    results::RunStore *store = Store();
    if (store == nullptr)
        return false;
    std::optional<results::StoredRun> run;
    try {
        run = results::LoadRun(store->Database(), id);
    } catch (const results::StoreError &error) {
        status->setText(ToQString(error.what()));
        return false;
    }
    shown_ = 0;
    if (!run || run->perPoints.empty()) {
        status->setText(QStringLiteral("Run %1 has no PER chart").arg(id));
        return false;
    }
    shown_ = id;
    status->setText(QStringLiteral("Run %1: %2, %3")
                        .arg(id)
                        .arg(ToQString(run->context.command), ToQString(run->context.adapter)));
    if (run->context.kind == "per-sweep") {
        sweepChart->Clear();
        for (const campaign::PerPointResult &point : run->perPoints)
            sweepChart->AddPoint(point);
        charts_->setCurrentWidget(sweepChart);
        return true;
    }
    cycleChart->Clear();
    const campaign::PerPointResult &point = run->perPoints.front();
    for (const campaign::CycleRow &cycle : point.cycles)
        cycleChart->AddCycle(cycle);
    summary->Show(point.summary, '.');
    charts_->setCurrentIndex(0);
    return true;
}

CsvTable HistoryWindow::ShownTable() const {
    CsvTable table;
    if (shown_ == 0 || !store_)
        return table;
    std::string text;
    try {
        const std::optional<results::StoredRun> run = results::LoadRun(store_->Database(), shown_);
        text = run ? results::ExportCsv(*run) : "";
    } catch (const std::exception &error) {
        status->setText(ToQString(error.what()));
    }
    std::istringstream lines(text);
    std::getline(lines, table.header);
    for (std::string row; std::getline(lines, row);)
        table.rows.push_back(row);
    return table;
}

} // namespace kestran::app
