/*
 * Lets the user search, open, compare and export the runs in the results database. A changed
 * filter leads to Refresh, which rebuilds the tree from a new query; a changed selection leads to
 * Chosen, which opens a single run through ShowRun. shown_ holds the id of the run that is open, 0
 * for none, and the exports work from it. Store opens the database when it is first needed; its
 * callers must stop on null, and the status line then already says why.
 */
#include "app/history/HistoryWindow.h"

#include "app/QtText.h"
#include "app/history/RunDetails.h"
#include "app/history/RunTree.h"
#include "app/widgets/WindowPlacement.h"
#include "campaign/ResultFile.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"
#include "results/store/RunQueries.h"
#include "results/store/RunStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kestran::app {

namespace results = kestran::results;
namespace campaign = kestran::campaign;

namespace {

// The most runs one Refresh asks for; narrower filters reach the others.
constexpr size_t kListed = 500;
// The steps of one plan: far more than any plan's attempts.
constexpr size_t kPlanRunsListed = 10000;
// Room for the list's columns and a good many rows; less on a smaller screen.
constexpr QSize kOpenSize(1280, 860);
constexpr int kListLetters = 10;

const QString kAllOutcomes = QStringLiteral("All outcomes");

// Ties a filter list to the recorded column that fills it. The text in "all" becomes entry 0,
// which stands for no filter.
struct Choice {
    QComboBox *list;
    QString all;
    results::RecordedColumn column;
};

// A kind of export file and the function that writes a run as its text. The extension includes its
// dot, which AddExports strips for the action's object name.
struct ExportFormat {
    QString name;
    QString extension;
    QString filter;
    std::string (*text)(const results::StoredRun &);
};

// The export actions keep references to these entries, so the table must last as long as the
// program.
const ExportFormat kExportFormats[] = {
    {QStringLiteral("CSV"), QStringLiteral(".csv"), QStringLiteral("CSV tables (*.csv)"),
     results::ExportCsv},
    {QStringLiteral("JSON"), QStringLiteral(".json"), QStringLiteral("JSON documents (*.json)"),
     results::ExportJson},
    {QStringLiteral("JUnit XML"), QStringLiteral(".xml"), QStringLiteral("JUnit XML (*.xml)"),
     results::ExportJUnit},
};

// Entry 0 is the "All ..." text and gives no filter, as does the index -1 of an empty list.
std::optional<std::string> ChosenText(const QComboBox &list) {
    return list.currentIndex() > 0 ? std::optional(list.currentText().toStdString()) : std::nullopt;
}

} // namespace

// Creates the widgets, fills the lists, lays everything out and connects the signals last, so that
// setting up starts no query. The database is not opened here: that waits for the first Refresh or
// ShowRun.
HistoryWindow::HistoryWindow(std::filesystem::path database, const SaveHooks &saving,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), database_(std::move(database)), saving_(saving) {
    setObjectName(QStringLiteral("History"));
    setWindowTitle(QStringLiteral("History"));
    serialSearch = new QLineEdit(this);
    serialSearch->setPlaceholderText(QStringLiteral("Serial"));
    serialSearch->setClearButtonEnabled(true);
    planFilter = new QComboBox(this);
    kindFilter = new QComboBox(this);
    stationFilter = new QComboBox(this);
    profileFilter = new QComboBox(this);
    outcomeFilter = new QComboBox(this);
    outcomeFilter->addItem(kAllOutcomes);
    for (const auto outcome : {results::RunOutcome::Passed, results::RunOutcome::Failed,
                               results::RunOutcome::Interrupted, results::RunOutcome::WriteFailed})
        outcomeFilter->addItem(ToQString(std::string(results::OutcomeName(outcome))));
    sinceOn = new QCheckBox(QStringLiteral("Since (UTC)"), this);
    since = new QDateEdit(QDate::currentDate().addDays(-7), this);
    since->setCalendarPopup(true);
    // The box starts unchecked, so the date starts disabled; the toggled handler keeps the two in
    // step.
    since->setEnabled(false);
    auto *refresh = new QPushButton(QStringLiteral("Refresh"), this);
    runs = new QTreeWidget(this);
    SetUpRunTree(*runs);
    runs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    status = new QLabel(this);
    compareButton = new QPushButton(QStringLiteral("Compare"), this);
    compareButton->setToolTip(QStringLiteral("The PER of the two runs chosen, point by point"));
    exportButton = new QPushButton(QStringLiteral("Export"), this);
    details = new RunDetails(saving, this);
    // These three are the details pane's own widgets, reachable from here too, not copies.
    cycleChart = details->cycleChart;
    summary = details->summary;
    sweepChart = details->sweepChart;
    // No store is open yet, so each list gets only its "All ..." entry.
    RefillChoices();
    AddExports();
    // With nothing selected yet, this only sets the two buttons to their first state.
    Chosen();

    // The lists as narrow as a small screen needs; each opens as wide as its names.
    for (QComboBox *list : {planFilter, kindFilter, stationFilter, profileFilter, outcomeFilter}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(kListLetters);
    }
    // On two rows, so that a small screen takes them.
    auto *boards = new QHBoxLayout;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{serialSearch, planFilter, kindFilter, stationFilter})
        boards->addWidget(widget);
    boards->addStretch(1);
    auto *runsOf = new QHBoxLayout;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{profileFilter, outcomeFilter, sinceOn, since, refresh})
        runsOf->addWidget(widget);
    runsOf->addStretch(1);
    auto *actions = new QHBoxLayout;
    actions->addWidget(status, 1);
    actions->addWidget(compareButton);
    actions->addWidget(exportButton);
    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(actions);
    lowerLayout->addWidget(details, 1);
    // The list takes the room; the run open below it.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(runs);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boards);
    layout->addLayout(runsOf);
    layout->addWidget(split, 1);

    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(serialSearch, &QLineEdit::textChanged, this, [this] { Refresh(); });
    // activated fires only when the user picks an entry. Refresh refills these same lists, so a
    // signal that also fires on changes made by code would start it again from within itself.
    for (QComboBox *list : {planFilter, kindFilter, stationFilter, profileFilter, outcomeFilter})
        connect(list, &QComboBox::activated, this, [this] { Refresh(); });
    connect(sinceOn, &QCheckBox::toggled, this, [this](bool on) {
        since->setEnabled(on);
        Refresh();
    });
    connect(since, &QDateEdit::dateChanged, this, [this] { Refresh(); });
    connect(runs, &QTreeWidget::itemSelectionChanged, this, [this] { Chosen(); });
    connect(compareButton, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem *> chosen = runs->selectedItems();
        if (chosen.size() == 2)
            Compare(RunOfItem(*chosen[0]), RunOfItem(*chosen[1]));
    });
}

HistoryWindow::~HistoryWindow() = default;

// Gives the open store, or tries to open it. A failure is not remembered: the next call tries
// again, so a database first created while this window is open is found by a later Refresh.
results::RunStore *HistoryWindow::Store() {
    if (store_)
        return store_.get();
    // With an error code, exists does not throw; a path that cannot be examined gives false and is
    // told as having no runs.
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

// Rebuilds the lists from the values now recorded while keeping the user's choices. They are
// carried over by text, since an entry's index can shift when new values appear.
void HistoryWindow::RefillChoices() {
    const Choice choices[] = {
        {planFilter, QStringLiteral("All plans"), results::RecordedColumn::Plan},
        {kindFilter, QStringLiteral("All kinds"), results::RecordedColumn::Kind},
        {stationFilter, QStringLiteral("All stations"), results::RecordedColumn::Station},
        {profileFilter, QStringLiteral("All profiles"), results::RecordedColumn::Profile}};
    for (const Choice &choice : choices) {
        const QString chosen = choice.list->currentText();
        choice.list->clear();
        choice.list->addItem(choice.all);
        if (store_)
            for (const std::string &value : RecordedValues(store_->Database(), choice.column))
                choice.list->addItem(ToQString(value));
        // If the text is no longer in the list this changes nothing, and the list stays at its
        // "All ..." entry.
        choice.list->setCurrentText(chosen);
    }
}

// Reads the filters, refills the lists and lists the matching runs. The tree is emptied first, so
// a database that cannot be opened leaves an empty list beside the reason and not the rows of an
// earlier query.
void HistoryWindow::Refresh() {
    runs->clear();
    results::RunStore *store = Store();
    if (store == nullptr)
        return;
    // Designated initializers must follow the order in which RunFilter declares its fields, which
    // is why the plan comes after the limit.
    results::RunFilter filter{.profile = ChosenText(*profileFilter),
                              .station = ChosenText(*stationFilter),
                              .kind = ChosenText(*kindFilter),
                              .limit = kListed,
                              .plan = ChosenText(*planFilter)};
    if (!serialSearch->text().isEmpty())
        filter.serialPart = serialSearch->text().toStdString();
    if (outcomeFilter->currentIndex() > 0)
        filter.outcome = results::OutcomeNamed(outcomeFilter->currentText().toStdString());
    // The chosen day counts from midnight UTC, as the box's label says, whatever time zone the
    // computer is set to.
    if (sinceOn->isChecked())
        filter.since = std::chrono::system_clock::time_point(
            std::chrono::seconds(since->date().startOfDay(QTimeZone::utc()).toSecsSinceEpoch()));
    try {
        RefillChoices();
        const std::vector<results::RunListing> listed = ListRuns(store->Database(), filter);
        // Looks up a plan's steps by the board's serial and the plan run's uuid. The user's
        // filters are not applied here, so a plan that is listed can show steps the filters alone
        // would leave out.
        FillRunTree(*runs, listed, [store](const std::string &serial, const std::string &uuid) {
            return ListRuns(store->Database(),
                            {.serial = serial, .limit = kPlanRunsListed, .planRun = uuid});
        });
        // Counts the runs the filter found, without the steps looked up for the tree.
        status->setText(QStringLiteral("%1 runs").arg(listed.size()));
    } catch (const results::StoreError &error) {
        status->setText(ToQString(error.what()));
    }
}

// Loads a run, with its steps if it is a plan's, and hands both to the details pane. On a store
// error the method returns early, so the run opened before stays shown and shown_ still names it.
bool HistoryWindow::ShowRun(int64_t id) {
    results::RunStore *store = Store();
    if (store == nullptr)
        return false;
    std::optional<results::StoredRun> run;
    std::vector<results::RunListing> steps;
    try {
        run = results::LoadRun(store->Database(), id);
        // The conditional makes a temporary optional, which the const reference keeps alive to the
        // end of the block.
        const std::optional<results::PlanTrace> &plan = run ? run->context.plan : std::nullopt;
        // An empty step marks the plan's own run; the run of a single step has no steps to fetch.
        // The plan's run is left out of its own list by id, and inserting at the front reverses
        // the order ListRuns gave.
        if (plan && plan->step.empty())
            for (results::RunListing &step :
                 ListRuns(store->Database(), {.serial = plan->serial,
                                             .limit = kPlanRunsListed,
                                             .planRun = run->context.uuid}))
                if (step.id != id)
                    steps.insert(steps.begin(), std::move(step));
    } catch (const results::StoreError &error) {
        status->setText(ToQString(error.what()));
        return false;
    }
    // Set only once loading has gone through; an id the database does not have resets it to 0,
    // which also turns the export off.
    shown_ = run ? id : 0;
    exportButton->setEnabled(run.has_value());
    if (!run) {
        details->Clear();
        status->setText(QStringLiteral("No run %1").arg(id));
        return false;
    }
    status->setText(QStringLiteral("Run %1: %2, %3")
                        .arg(id)
                        .arg(ToQString(run->context.command), ToQString(run->context.adapter)));
    return details->Show(*run, steps);
}

// Puts the comparison, or the reason there is none, in the details pane, and returns true only if
// the runs were compared. The lower id always comes first: Compare(12, 7) and Compare(7, 12) both
// set run 7 against run 12.
bool HistoryWindow::Compare(int64_t first, int64_t second) {
    results::RunStore *store = Store();
    if (store == nullptr)
        return false;
    QStringList lines;
    bool compared = false;
    try {
        const std::optional<results::StoredRun> a =
            results::LoadRun(store->Database(), std::min(first, second));
        const std::optional<results::StoredRun> b =
            results::LoadRun(store->Database(), std::max(first, second));
        if (a && b) {
            for (const std::string &line : results::CompareLines(*a, *b))
                lines << ToQString(line);
            compared = true;
        }
    } catch (const std::exception &error) { // no PER point in one, or the store failed
        lines << ToQString(error.what());
    }
    details->ShowComparison(lines);
    return compared;
}

// Runs on each change of the selection. Two chosen runs can be compared, and a single one is
// opened at once; with none or several, the run opened last stays in place and can still be
// exported.
void HistoryWindow::Chosen() {
    const QList<QTreeWidgetItem *> chosen = runs->selectedItems();
    compareButton->setEnabled(chosen.size() == 2);
    if (chosen.size() == 1)
        ShowRun(RunOfItem(*chosen.front()));
    exportButton->setEnabled(shown_ != 0);
}

// Gives the export button a menu with one action for each format. The handlers read shown_ when
// they are triggered, so the same actions serve whichever run is open then.
void HistoryWindow::AddExports() {
    auto *menu = new QMenu(exportButton);
    for (const ExportFormat &format : kExportFormats) {
        QAction *action = menu->addAction(format.name + QStringLiteral("..."));
        // ".csv" without its dot gives the object name "Exportcsv".
        action->setObjectName(QStringLiteral("Export") + format.extension.mid(1));
        connect(action, &QAction::triggered, this, [this, &format] {
            results::RunStore *store = Store();
            if (store == nullptr || shown_ == 0 || !saving_.chooseFile)
                return;
            // Run 42 as CSV is offered as "run-42.csv", placed in the folder of the last save when
            // there is one. That folder is reached through a pointer, so copies of the hooks share
            // it.
            QString name = QStringLiteral("run-%1%2").arg(shown_).arg(format.extension);
            if (!saving_.folder->isEmpty())
                name = *saving_.folder + QLatin1Char('/') + name;
            const QString path = saving_.chooseFile(
                QStringLiteral("Export run %1 as %2").arg(shown_).arg(format.name), name,
                format.filter);
            if (path.isEmpty())
                return;
            *saving_.folder = QFileInfo(path).absolutePath();
            try {
                // The run is read again by its id, since the window keeps no copy of the one on
                // show.
                const std::optional<results::StoredRun> run =
                    results::LoadRun(store->Database(), shown_);
                if (run)
                    campaign::WriteTextFile(std::filesystem::path(path.toStdU16String()),
                                            format.text(*run));
            } catch (const std::exception &error) { // nothing to export so, or not written
                saving_.showMessage(QStringLiteral("Run %1 was not exported: %2")
                                        .arg(shown_)
                                        .arg(QString::fromLocal8Bit(error.what())));
            }
        });
    }
    exportButton->setMenu(menu);
}

void HistoryWindow::ShowOver(const QWidget &window) {
    Refresh();
    // The newest run open, a plan's with its steps in sight.
    if (QTreeWidgetItem *newest = runs->topLevelItem(0)) {
        // Making the item current also selects it, which leads through Chosen to ShowRun and opens
        // the run.
        newest->setExpanded(true);
        runs->setCurrentItem(newest);
    }
    // The qualified name is needed because this method hides the free function of the same name.
    kestran::app::ShowOver(*this, window, kOpenSize);
}

} // namespace kestran::app
