/*
 * Collects all that a report shows by running one query after another on the source and copying
 * the rows into plain structs. ReadReportFigures is the entry; Yield runs four times with
 * different groupings, and Boards joins two queries by serial. The database does the counting and
 * ordering, so the row order of a query is kept as the order on the page.
 */
#include "results/report/ReportFigures.h"

#include "results/report/ReportSql.h"

namespace kestran::results {

namespace {

// The group becomes part of the SQL text, so it must be a column name or a literal written in the
// code, not a value from data.
std::vector<YieldRow> Yield(ReportSource &source, const std::string &group) {
    const std::unique_ptr<ReportRows> query = source.Query(YieldSql(source.Dialect(), group));
    std::vector<YieldRow> rows;
    while (query->Next())
        rows.push_back({.group = query->Text(0),
                        .boards = query->Int(1),
                        .planRuns = query->Int(2),
                        .firstPassed = query->Int(3),
                        .finalPassed = query->Int(4),
                        .marginal = query->Int(5),
                        .benchErrors = query->Int(6),
                        .failed = query->Int(7),
                        .simulated = query->Int(8) != 0});
    return rows;
}

// Rows keep the query's order, which the cumulative shares on the page build on.
std::vector<ParetoRow> Pareto(ReportSource &source) {
    const std::unique_ptr<ReportRows> query = source.Query(ParetoSql(source.Dialect()));
    std::vector<ParetoRow> rows;
    while (query->Next())
        rows.push_back({query->Text(0), query->Int(1), query->Int(2) != 0});
    return rows;
}

std::vector<BoardRow> Boards(ReportSource &source) {
    std::vector<BoardRow> boards;
    const std::unique_ptr<ReportRows> runs = source.Query(BoardRunsSql(source.Dialect()));
    while (runs->Next()) {
        // A new board starts when the serial changes, so the rows of one serial must be adjacent;
        // otherwise it would appear as several boards. Each board gets a run right after it is
        // added, so no board is without runs.
        if (boards.empty() || boards.back().serial != runs->Text(0))
            boards.push_back({.serial = runs->Text(0), .runs = {}, .failedSteps = {}});
        boards.back().runs.push_back({runs->Text(1), runs->Text(2), runs->Text(3), runs->Text(4)});
    }
    const std::unique_ptr<ReportRows> steps = source.Query(FailedStepsSql(source.Dialect()));
    // Walks both lists forward together, so the failed steps must come in the same serial order as
    // the boards. With boards A, B and C and steps of B, B and C, the walk passes A, stays on B
    // for two rows and moves to C. The position never goes back: a serial that is not among the
    // boards runs it to the end, and the remaining steps are dropped.
    auto board = boards.begin();
    while (steps->Next()) {
        while (board != boards.end() && board->serial != steps->Text(0))
            ++board;
        if (board == boards.end())
            break;
        board->failedSteps.push_back({.step = steps->Text(1),
                                      .attempt = steps->OptionalInt(2).value_or(0),
                                      .verdict = steps->Text(3),
                                      .why = steps->OptionalText(4).value_or(""),
                                      .limits = steps->OptionalText(5).value_or(""),
                                      .per = steps->OptionalReal(6),
                                      .rssiDbm = steps->OptionalInt(7),
                                      .rxCount = steps->OptionalInt(8)});
    }
    return boards;
}

} // namespace

ReportFigures ReadReportFigures(ReportSource &source) {
    ReportFigures figures;
    // A constant in place of a column puts all runs into one group, so the first row is the total.
    // Without rows the total keeps its zeros, and ReportHtml takes planRuns of 0 as an empty
    // report.
    const std::vector<YieldRow> total = Yield(source, "''");
    if (!total.empty())
        figures.total = total.front();
    figures.byPlan = Yield(source, "plan");
    figures.byStation = Yield(source, "station");
    figures.byDay = Yield(source, "day");
    figures.pareto = Pareto(source);
    figures.limited = ReadLimitedFigures(source);
    figures.boards = Boards(source);
    const std::unique_ptr<ReportRows> noPlan = source.Query(RunsOfNoPlanSql(source.Dialect()));
    // The row has to be fetched before its column is read.
    noPlan->Next();
    figures.runsOfNoPlan = noPlan->Int(0);
    return figures;
}

} // namespace kestran::results
