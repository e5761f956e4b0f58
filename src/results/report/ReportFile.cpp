/*
 * Produces a report from a source: reads the figures, finds and loads the chart script, renders
 * the page and writes it out. WriteReportFile does these steps in that order and returns the
 * figures, from which ReportWritten makes the message for the user. Failures to read the script or
 * write the page are thrown as ReportFileError.
 */
#include "results/report/ReportFile.h"

#include "campaign/WallClock.h"
#include "platform/PrintableText.h"
#include "platform/Version.h"
#include "results/report/ReportHtml.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace kestran::results {

namespace {

std::string Quoted(const std::filesystem::path &file) {
    return "'" + platform::PrintableText(file.string()) + "'";
}

// Binary mode keeps the bytes as they are on each platform; `what` names the thing in the error
// message.
std::string ReadWhole(const std::filesystem::path &file, const std::string &what) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        throw ReportFileError("report: no " + what + " at " + Quoted(file));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::filesystem::path &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a full disk may show only now; checking the stream
    // before this would miss it.
    out.close();
    if (!out)
        throw ReportFileError("report: cannot write " + Quoted(file));
}

} // namespace

ReportFigures WriteReportFile(ReportSource &source, const std::string &database,
                              const ReportRequest &request) {
    ReportFigures figures = ReadReportFigures(source);
    const std::filesystem::path beside = request.programFolder / kChartScriptName;
    // With an error code, exists gives false instead of throwing when the path cannot be examined,
    // and the installed script is used.
    std::error_code missing;
    const std::filesystem::path chart =
        !request.programFolder.empty() && std::filesystem::exists(beside, missing)
            ? beside
            : std::filesystem::path(kChartScriptPath);
    const ReportPage page{.version = std::string(platform::Version()),
                          .databases = {database},
                          .filters = request.given,
                          .generated = campaign::IsoTime(std::chrono::system_clock::now()),
                          .chartScript = ReadWhole(chart, "chart library")};
    // Opening the output empties an existing report, so the figures, the script and the page are
    // all complete first: a missing chart library leaves the earlier report as it was.
    WriteWhole(request.html, ReportHtml(figures, page));
    return figures;
}

std::string ReportWritten(const ReportFigures &figures, const std::filesystem::path &html) {
    return "report of " + std::to_string(figures.total.planRuns) + " plan runs (" +
           std::to_string(figures.total.boards) + " boards) written to " + Quoted(html);
}

} // namespace kestran::results
