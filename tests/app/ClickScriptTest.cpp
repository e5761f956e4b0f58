// The click script drives the window as the operator would and reports what the window shows;
// a step it cannot take ends the program with the script's status, and no step after it runs.

#include "FormFixture.h"

#include "app/ClickScript.h"
#include "app/bench/BenchMenu.h"
#include "app/charts/PerChart.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class ClickScriptTest : public FormFixture {
protected:
    void SetUp() override {
        WriteProfile("chip.ini", ChipIni{});
        window = &Open();
    }
    // Runs `steps` until the script ends the event loop; its status.
    int Run(const QString &steps) {
        const QString path = base.filePath("clicks");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(steps.toUtf8());
        file.close();
        EXPECT_TRUE(RunClickScript(path, *window));
        return QCoreApplication::exec();
    }

    TForm1 *window = nullptr;
};

TEST_F(ClickScriptTest, ClicksTypesAndReportsTheStatusBarAndEachPagesLog) {
    const QString report = base.filePath("the report.txt");
    EXPECT_EQ(Run("# SWB SP, then a channel\nclick Button3\n\ntype Edit2 2426\n"
                  "click BitBtn8\nreport " +
                  report + "\nquit\nclick Button3\n"),
              0);
    EXPECT_EQ(window->Edit2->text(), "2426");
    const QStringList lines = QString::fromUtf8(ReadFile(report)).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith("status: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("1 profile")) << lines[0].toStdString();
    QStringList expected;
    for (const QString &line : MemoLines(*window->Memo1))
        expected << "RF: " + line;
    EXPECT_TRUE(expected.contains("RF: VK58 EVK: Swire OK"));
    // The log as it is now: no step after "quit" added to it.
    EXPECT_EQ(lines.mid(1, expected.size()), expected);
}

// The screenshots keep a saved chart as the operator would save it, caption and all.
TEST_F(ClickScriptTest, SavesThePerChartWithItsCaption) {
    const QString png = base.filePath("saved chart.png");
    EXPECT_EQ(Run("save-chart " + png + "\nquit\n"), 0);
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 2 * window->perChart->width());
    EXPECT_GT(picture.height(), 2 * window->perChart->height()); // the caption's band
}

// A picture of the window where no screen shows it (offscreen, in a package's check).
TEST_F(ClickScriptTest, GrabsThePictureOfTheWindow) {
    const QString png = base.filePath("window.png");
    EXPECT_EQ(Run("grab " + png + "\nquit\n"), 0);
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio());
}

// A fault armed from the Bench menu, as the screenshots of the station mode arm theirs.
TEST_F(ClickScriptTest, TriggersAMenuItem) {
    ASSERT_NE(BenchMenu::AddTo(*window, *station, [](const QString &) {}), nullptr);
    EXPECT_EQ(Run("trigger Bench-dut-silent\nclick Button3\nquit\n"), 0);
    EXPECT_EQ(MemoLines(*window->Memo1).count("VK58 EVK: Swire OK"), 0);
    EXPECT_EQ(MemoLines(*window->Memo1).count("VK58 EVK: No Swire Slave Device"), 1);
}

TEST_F(ClickScriptTest, AStepThatCannotBeTakenEndsTheScript) {
    const QString steps[] = {
        "press Button3",
        "click NoSuchButton",
        "type Button3 2426", // a button is no line edit
        "trigger Button3",   // nor a menu item
        "report " + base.filePath("no-such-folder/report.txt"),
        "save-chart " + base.filePath("no-such-folder/chart.png"),
        "grab " + base.filePath("no-such-folder/window.png"),
    };
    for (const QString &step : steps) {
        SCOPED_TRACE(step.toStdString());
        EXPECT_EQ(Run(step + "\nclick Button3\nquit\n"), kClickScriptFailed);
        EXPECT_EQ(MemoLines(*window->Memo1).count("VK58 EVK: Swire OK"), 0);
    }
    EXPECT_FALSE(RunClickScript(base.filePath("no-such-script"), *window));
}

} // namespace
