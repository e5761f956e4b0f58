#include "results/report/ReportFigures.h"

#include "results/report/ReportSql.h"

namespace kestran::results {

namespace {

std::vector<YieldRow> Yield(SqliteDatabase &database, const ReportFilter &filter,
                            const std::string &group) {
    SqliteStatement query = PrepareReportQuery(database, YieldSql(group), filter);
    std::vector<YieldRow> rows;
    while (query.Step())
        rows.push_back({.group = query.Text(0),
                        .boards = query.Int(1),
                        .planRuns = query.Int(2),
                        .firstPassed = query.Int(3),
                        .finalPassed = query.Int(4),
                        .marginal = query.Int(5),
                        .benchErrors = query.Int(6),
                        .failed = query.Int(7),
                        .simulated = query.Int(8) != 0});
    return rows;
}

std::vector<ParetoRow> Pareto(SqliteDatabase &database, const ReportFilter &filter) {
    SqliteStatement query = PrepareReportQuery(database, ParetoSql(), filter);
    std::vector<ParetoRow> rows;
    while (query.Step())
        rows.push_back({query.Text(0), query.Int(1), query.Int(2) != 0});
    return rows;
}

std::vector<BoardRow> Boards(SqliteDatabase &database, const ReportFilter &filter) {
    std::vector<BoardRow> boards;
    SqliteStatement runs = PrepareReportQuery(database, BoardRunsSql(), filter);
    while (runs.Step()) {
        if (boards.empty() || boards.back().serial != runs.Text(0))
            boards.push_back({.serial = runs.Text(0), .runs = {}, .failedSteps = {}});
        boards.back().runs.push_back({runs.Text(1), runs.Text(2), runs.Text(3), runs.Text(4)});
    }
    SqliteStatement steps = PrepareReportQuery(database, FailedStepsSql(), filter);
    auto board = boards.begin();
    while (steps.Step()) {
        while (board != boards.end() && board->serial != steps.Text(0))
            ++board;
        if (board == boards.end())
            break;
        board->failedSteps.push_back({.step = steps.Text(1),
                                      .attempt = steps.OptionalInt(2).value_or(0),
                                      .verdict = steps.Text(3),
                                      .why = steps.OptionalText(4).value_or(""),
                                      .limits = steps.OptionalText(5).value_or(""),
                                      .per = steps.OptionalReal(6),
                                      .rssiDbm = steps.OptionalInt(7),
                                      .rxCount = steps.OptionalInt(8)});
    }
    return boards;
}

} // namespace

ReportFigures ReadReportFigures(SqliteDatabase &database, const ReportFilter &filter) {
    ReportFigures figures;
    const std::vector<YieldRow> total = Yield(database, filter, "''");
    if (!total.empty())
        figures.total = total.front();
    figures.byPlan = Yield(database, filter, "plan");
    figures.byStation = Yield(database, filter, "station");
    figures.byDay = Yield(database, filter, "day");
    figures.pareto = Pareto(database, filter);
    figures.limited = ReadLimitedFigures(database, filter);
    figures.boards = Boards(database, filter);
    SqliteStatement noPlan = PrepareReportQuery(database, RunsOfNoPlanSql(), filter);
    noPlan.Step();
    figures.runsOfNoPlan = noPlan.Int(0);
    return figures;
}

} // namespace kestran::results
