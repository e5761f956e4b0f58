#pragma once
// The recorded runs as rows of a tree, as `kestran-cli results list` words them: a test plan's
// own run with its steps' attempts beneath it, every other run a row of its own.

#include "results/store/RunQueries.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace kestran::app {

// Run, started, station, serial, step, outcome, verdict, PER, adapter, profile, command.
QStringList RunTreeHeader();
// A run's row: a plan step's verdict against its limits, else the command's own.
QStringList RunTreeCells(const kestran::results::RunListing &run);

// The columns of RunTreeHeader, each as wide as its widest text.
void SetUpRunTree(QTreeWidget &tree);

// The run a row shows.
int64_t RunOfItem(const QTreeWidgetItem &item);

// Fills `tree` with `runs`, a row each, in their order.
void ListRunRows(QTreeWidget &tree, const std::vector<kestran::results::RunListing> &runs);

// Every run of the plan run `uuid` (the serial's), its own run and its steps' attempts.
using PlanRunsOf = std::function<std::vector<kestran::results::RunListing>(
    const std::string &serial, const std::string &uuid)>;

// Fills `tree` with `runs`, newest first: a listed step brings its plan's own run, under
// which every step of that plan goes in the order they ran. Steps whose plan has no own run
// yet (it is under way) stand on their own.
void FillRunTree(QTreeWidget &tree, const std::vector<kestran::results::RunListing> &runs,
                 const PlanRunsOf &planRunsOf);

} // namespace kestran::app
