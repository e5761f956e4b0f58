// Results > Report...: the dialog's filters as the command takes them, and the report written
// where the operator chose and opened in the browser, or why not.

#include "FormFixture.h"
#include "app/history/HistoryMenu.h"
#include "app/history/ReportDialog.h"
#include "results/ReportLine.h"

#include <QAction>
#include <QFile>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

namespace results = kestran::results;
using kestran::app::ReportDialog;
using kestran::app::ReportHooks;

// Checks the report command from two ends: the dialog alone, whose fields become a request holding
// both the filter and the options as given, then the menu action from request to written page. The
// fixture's hooks stand in for the dialog, the file choice, the message and the browser, so
// nothing waits for an operator. They note what was told and opened, which the tests compare with
// the disk and the status bar.
TEST(ReportDialogFields, TheFiltersAreTheCommandsOptions) {
    ReportDialog dialog;
    EXPECT_TRUE(dialog.Request().given.empty());
    dialog.sinceOn->setChecked(true);
    dialog.since->setDate(QDate(1972, 4, 14));
    dialog.untilOn->setChecked(true);
    dialog.until->setDate(QDate(1972, 4, 14));
    dialog.planFile->setText("plans/final.plan");
    dialog.lot->setText(" L-2 ");
    const results::ReportRequest request = dialog.Request();
    // One day picked at both ends spans midnight to the next midnight, while the options keep
    // 1972-04-14 twice.
    EXPECT_EQ(request.filter.since, "1972-04-14T00:00:00.000Z");
    EXPECT_EQ(request.filter.until, "1972-04-15T00:00:00.000Z"); // the whole day
    // The filter takes the file name without its folder; the options keep the path as typed.
    EXPECT_EQ(request.filter.planFile, "final.plan");
    EXPECT_EQ(request.filter.lot, "L-2");
    // Fields left blank stay unset and add no option.
    EXPECT_FALSE(request.filter.station || request.filter.serial);
    EXPECT_EQ(request.given,
              (std::vector<std::pair<std::string, std::string>>{{"--since", "1972-04-14"},
                                                                {"--until", "1972-04-14"},
                                                                {"--plan", "plans/final.plan"},
                                                                {"--lot", "L-2"}}));
}

class ReportMenu : public FormFixture {
protected:
    // Report... with the lot L-2 asked for (none: cancelled), written to `file`.
    void Report(std::optional<std::string> lot, const QString &file) {
        Open();
        // The database needs its runs before the action is triggered, as the report is made from
        // them.
        results::RecordLine(database);
        ReportHooks hooks{
            .ask = [lot]() -> std::optional<results::ReportRequest> {
                if (!lot)
                    return std::nullopt;
                return results::ReportRequest{.filter = {.lot = lot}, .given = {{"--lot", *lot}}};
            },
            .chooseFile = [file] { return file; },
            .tell = [this](const QString &text) { told << text; },
            .open = [this](const QString &path) { opened << path; }};
        kestran::app::AddHistoryMenu(*form, database, form->Records(), {}, hooks);
        form->findChild<QAction *>("WriteReport")->trigger();
    }
    std::filesystem::path database = std::filesystem::path(base.path().toStdString()) / "r.sqlite";
    QString file = base.filePath("report.html");
    // Both lists gather over every Report call of a test and are not cleared between calls.
    QStringList told;
    QStringList opened;
};

TEST_F(ReportMenu, TheReportIsWrittenAndOpened) {
    Report("L-2", file);
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(told.isEmpty());
    QFile page(file);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("<td class=\"text\">L-2</td>"));
    EXPECT_TRUE(html.contains("<td>2</td><td>2</td>")); // its two boards and plan runs
    EXPECT_EQ(form->statusBar()->currentMessage(),
              "report of 2 plan runs (2 boards) written to '" + file + "'");
}

TEST_F(ReportMenu, CancelledOrUnwritableNothingOpens) {
    Report(std::nullopt, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(opened.isEmpty() && told.isEmpty());
    // The folder "no" does not exist, so the file cannot be created there.
    const QString unwritable = base.filePath("no/report.html");
    Report("L-2", unwritable);
    EXPECT_TRUE(opened.isEmpty());
    // Exactly one message also shows that the cancelled call before it told nothing.
    EXPECT_EQ(told, QStringList{"report: cannot write '" + unwritable + "'"});
}

} // namespace
