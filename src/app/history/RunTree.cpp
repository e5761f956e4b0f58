/*
 * Turns run listings into tree rows, each carrying its run's id so that a click can be traced back
 * to the store. ListRunRows() puts the listings in flat, while FillRunTree() gathers the runs of a
 * plan beneath the plan's own run and asks its callback for those that the list lacks. Both clear
 * the tree first, so pointers to its earlier items are dead afterwards.
 */
#include "app/history/RunTree.h"

#include "app/QtText.h"
#include "campaign/WallClock.h"
#include "results/export/RunExport.h"
#include "results/export/RunText.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace kestran::app {

namespace results = kestran::results;

namespace {

// The role under which column 0 keeps the run's id; Row() writes it and RunOfItem() reads it.
constexpr int kRunRole = Qt::UserRole;

// A run with a serial but no step name; a step's attempt has both.
bool IsPlansOwnRun(const results::RunListing &run) {
    return run.serial && run.step.empty();
}

QTreeWidgetItem *Row(const results::RunListing &run) {
    auto *item = new QTreeWidgetItem(RunTreeCells(run));
    item->setData(0, kRunRole, QVariant::fromValue<qlonglong>(run.id));
    return item;
}

} // namespace

QStringList RunTreeHeader() {
    return {QStringLiteral("Run"),     QStringLiteral("Started (UTC)"), QStringLiteral("Station"),
            QStringLiteral("Serial"),  QStringLiteral("Step"),          QStringLiteral("Outcome"),
            QStringLiteral("Verdict"), QStringLiteral("PER"),           QStringLiteral("Adapter"),
            QStringLiteral("Profile"), QStringLiteral("Command")};
}

QStringList RunTreeCells(const results::RunListing &run) {
    const auto orDash = [](const std::string &text) {
        return text.empty() ? QStringLiteral("-") : ToQString(text);
    };
    // The cells must keep the order of RunTreeHeader(), as nothing but position ties them to their
    // columns.
    return {QString::number(run.id),
            ToQString(campaign::IsoTime(run.started)),
            orDash(run.station),
            orDash(run.serial.value_or("")),
            run.serial ? ToQString(results::StepText(run.step, run.attempt)) : QStringLiteral("-"),
            ToQString(run.outcome),
            orDash(results::ListedVerdict(run).value_or("")),
            run.per ? ToQString(campaign::PerText(*run.per, '.')) : QStringLiteral("-"),
            orDash(run.adapter),
            orDash(run.profile),
            ToQString(run.command)};
}

void SetUpRunTree(QTreeWidget &tree) {
    tree.setColumnCount(static_cast<int>(RunTreeHeader().size()));
    tree.setHeaderLabels(RunTreeHeader());
    // Lets Qt take one row's height for all instead of measuring each.
    tree.setUniformRowHeights(true);
    tree.setAllColumnsShowFocus(true);
    tree.header()->setStretchLastSection(false);
    // Nothing cut: a column as wide as its widest row in sight, the list scrolling sideways.
    tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// An item that carries no id gives 0.
int64_t RunOfItem(const QTreeWidgetItem &item) {
    return item.data(0, kRunRole).toLongLong();
}

void ListRunRows(QTreeWidget &tree, const std::vector<results::RunListing> &runs) {
    tree.clear();
    for (const results::RunListing &run : runs)
        tree.addTopLevelItem(Row(run));
}

void FillRunTree(QTreeWidget &tree, const std::vector<results::RunListing> &runs,
                 const PlanRunsOf &planRunsOf) {
    tree.clear();
    std::set<std::string> plansShown;
    for (const results::RunListing &run : runs) {
        if (!run.serial || run.planRun.empty()) {
            tree.addTopLevelItem(Row(run));
            continue;
        }
        // The first listed run of a plan brings in the whole plan, so later ones are skipped. With
        // runs 9 and 7 of plan A and 8 of plan B, A comes first with both its runs, then B, and 7
        // adds nothing.
        if (!plansShown.insert(run.planRun).second)
            continue;
        std::vector<results::RunListing> plan = planRunsOf(*run.serial, run.planRun);
        // If the lookup finds nothing, the listed run still gets its row.
        if (plan.empty())
            plan.push_back(run);
        // Ascending ids put the steps in the order they were recorded, although the list itself is
        // newest first.
        std::sort(plan.begin(), plan.end(),
                  [](const auto &a, const auto &b) { return a.id < b.id; });
        const auto own = std::find_if(plan.begin(), plan.end(), IsPlansOwnRun);
        // Without an own run there is no parent, and the steps below become top-level rows.
        QTreeWidgetItem *parent = own == plan.end() ? nullptr : Row(*own);
        if (parent != nullptr)
            tree.addTopLevelItem(parent);
        for (const results::RunListing &step : plan) {
            if (IsPlansOwnRun(step))
                continue;
            if (parent != nullptr)
                parent->addChild(Row(step));
            else
                tree.addTopLevelItem(Row(step));
        }
    }
}

} // namespace kestran::app
