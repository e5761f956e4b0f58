// The window starts at its designed size, can grow, where the logs and the chart take the room,
// and can shrink to a small screen's, where the pages scroll and every control stays reachable.

#include "FormFixture.h"

#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/widgets/PageFit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Fixture for the layout tests. It inherits the form's set-up from FormFixture and adds one helper
// that brings the form on screen at a given size, with the layout of its three pages up to date.
class WindowSizeTest : public FormFixture {
protected:
    // Writes the profile before Open(), with both `pmPage` and `perPage` set, because the tests
    // visit the PM and PER pages as well as RF. PER is visited last and is the current page on
    // return.
    TForm1 &Shown(QSize size) {
        WriteProfile(
            "chip.ini",
            ChipIni{.powers = {"7dbm"}, .modes = {"BLE_2M"}, .pmPage = true, .perPage = true});
        TForm1 &f = Open();
        f.show();
        f.resize(size);
        QApplication::processEvents();
        // Qt puts off the layout of hidden widgets, so each page is made current and its events
        // processed once. Without this, the geometry read from a page not yet shown could be
        // stale.
        for (QWidget *page : {f.RF, f.PM, f.PER}) {
            f.PageControl1->setCurrentWidget(page);
            QApplication::processEvents();
        }
        return f;
    }
};

TEST_F(WindowSizeTest, StartsAtTheDesignedSizeAndMayGrowOrShrink) {
    TForm1 &f = Open();
    EXPECT_EQ(f.size(), QSize(950, 704));
    EXPECT_LT(f.minimumWidth(), 700);
    EXPECT_LT(f.minimumHeight(), 384); // 768 pixels at 200 %
    EXPECT_GT(f.maximumWidth(), 4000);
    EXPECT_GT(f.maximumHeight(), 4000);
}

TEST_F(WindowSizeTest, LogsAndChartTakeTheRoomOfALargerWindow) {
    TForm1 &designed = Shown({950, 704});
    const QRect memo1 = designed.Memo1->geometry();
    const QRect memo2 = designed.Memo2->geometry();
    const QRect memo3 = designed.Memo3->geometry();
    const QRect chart = designed.perChart->geometry();
    const QRect summary = designed.perSummary->geometry();
    const QPoint button9 = designed.Button9->pos();

    // The window grows by 400 across and 300 down, which are the amounts the expectations below
    // share out.
    designed.resize(1350, 1004);
    for (QWidget *page : {designed.RF, designed.PM, designed.PER}) {
        designed.PageControl1->setCurrentWidget(page);
        QApplication::processEvents();
    }

    EXPECT_EQ(designed.Memo1->width(), memo1.width() + 400);
    EXPECT_EQ(designed.Memo1->height(), memo1.height() + 300);
    EXPECT_EQ(designed.Memo2->size(), memo2.size() + QSize(400, 300));
    // On the PER page the extra width is halved: Memo3 grows by 200 in place, and the chart moves
    // right by 200 and grows by the other 200. The summary follows the chart's column but keeps
    // its height.
    EXPECT_EQ(designed.Memo3->geometry(), QRect(memo3.topLeft(), memo3.size() + QSize(200, 300)));
    EXPECT_EQ(designed.perChart->geometry(),
              QRect(chart.topLeft() + QPoint(200, 0), chart.size() + QSize(200, 300)));
    EXPECT_EQ(designed.perSummary->geometry(),
              QRect(summary.topLeft() + QPoint(200, 0), summary.size() + QSize(200, 0)));
    // The controls stay where they were designed.
    EXPECT_EQ(designed.Button9->pos(), button9);
    // The loop above left PER current. On a hidden page isVisible() would be false whatever the
    // layout did.
    EXPECT_FALSE(designed.ScrollBox3->verticalScrollBar()->isVisible());
}

// 1366x768 at 200 % leaves about 683x384 for the window.
TEST_F(WindowSizeTest, ASmallWindowScrollsItsPagesAndKeepsTheStatusBar) {
    TForm1 &f = Shown({640, 340});
    // Qt holds a resize at the minimum size, so getting exactly 640x340 shows that no minimum of
    // the form is in the way.
    EXPECT_EQ(f.size(), QSize(640, 340));
    EXPECT_TRUE(f.statusBar()->isVisible());
    EXPECT_LE(f.statusBar()->geometry().bottom(), f.height());
    f.PageControl1->setCurrentWidget(f.PER);
    QApplication::processEvents();
    EXPECT_TRUE(f.ScrollBox3->verticalScrollBar()->isVisible());
    EXPECT_TRUE(f.ScrollBox3->horizontalScrollBar()->isVisible());
    // Every control lies within the page, and the scroll bars reach all of the page.
    const QWidget &page = *f.ScrollBox3->widget();
    // geometry() is relative to a widget's own parent, so only direct children can be compared
    // with the page's rectangle.
    for (const QWidget *control : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(&page))
            EXPECT_TRUE(page.rect().contains(control->geometry()))
                << control->objectName().toStdString();
    }
    const QWidget &view = *f.ScrollBox3->viewport();
    // A scroll area's range ends at the content's size less the viewport's: a page of 900 in a
    // view of 600 gives a maximum of 300. Equality means that scrolling to the end shows the last
    // pixel.
    EXPECT_EQ(page.width(), view.width() + f.ScrollBox3->horizontalScrollBar()->maximum());
    EXPECT_EQ(page.height(), view.height() + f.ScrollBox3->verticalScrollBar()->maximum());
}

TEST_F(WindowSizeTest, AWindowLargerThanItsScreenIsShrunkIntoIt) {
    TForm1 &f = Open();
    const QRect room = f.screen()->availableGeometry();
    // Too large in both directions and off the corner by 50, so the call has to change both size
    // and position.
    f.resize(room.size() + QSize(300, 200));
    f.move(room.topLeft() + QPoint(50, 50));

    FitWindowToScreen(f);

    EXPECT_LE(f.width() + 16, room.width());
    EXPECT_LE(f.height() + 40, room.height());
    EXPECT_EQ(f.pos(), room.topLeft());
}

} // namespace
