/*
 * Drives the main window by key events alone and checks that the keyboard reaches and works its
 * controls. A test opens the window, Show() brings up and activates a page, and TabCycle() then
 * walks the focus round from the chip selector, giving the order to compare or search. The same
 * Press() sends Space to a button and Enter to a channel field, whose effects are read from the
 * logs.
 */
#include "FormFixture.h"

#include "app/widgets/LogView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// Sends both halves of the keystroke, since a button takes Space on the press but clicks on the
// release. sendEvent returns after delivery, so the effect on the focus can be read at once. After
// Tab the release still goes to the widget that lost the focus.
void Press(QWidget &widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Whether the page's scroll box shows all of `widget` (outside a box it always shows).
bool InSight(QWidget &widget) {
    for (QWidget *parent = widget.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *box = qobject_cast<QScrollArea *>(parent)) {
            // In the viewport's coordinates, where scrolling is already accounted for. A widget 24
            // high at y 290 in a viewport 300 high ends at 313, so it is not in sight.
            const QRect at(widget.mapTo(box->viewport(), QPoint(0, 0)), widget.size());
            return box->viewport()->rect().contains(at);
        }
    }
    return true;
}

class WindowKeyboard : public FormFixture {
protected:
    // Has to run before Open(), as the window takes its profile from the folder when it opens.
    void WriteFullProfile() {
        ChipIni chip;
        chip.pins = {"PA0", "PA1"};
        chip.powers = {"7dbm"};
        chip.modes = {"BLE_2M"};
        chip.wakeUps = {"PA0"};
        chip.pmPage = true;
        chip.perPage = true;
        chip.pmButtons = {{{"deep", true}, {"suspend", true}, {"deep with retension ", true}}};
        WriteProfile("chip.ini", chip);
    }

    // Comes before TabCycle(): QApplication::focusWidget() is null while no window is active, and
    // the walk would end with nothing visited.
    void Show(QWidget *page) {
        window->show();
        window->activateWindow();
        window->PageControl1->setCurrentWidget(page);
        QApplication::processEvents();
    }

    // The widgets that Tab visits from the chip selector until it is back there; `visit`
    // sees each one while it has the focus.
    std::vector<QWidget *> TabCycle(const std::function<void(QWidget &)> &visit = {}) {
        window->ComboBox7->setFocus();
        std::vector<QWidget *> visited;
        for (int step = 0; step < 100; ++step) {
            QWidget *focused = QApplication::focusWidget();
            if (!focused)
                break;
            Press(*focused, Qt::Key_Tab);
            QWidget *next = QApplication::focusWidget();
            // Back at the selector the round is complete; a widget that keeps Tab for itself ends
            // it early. The selector is never in the result, and the limit of 100 steps stops a
            // round that does not lead back to it.
            if (!next || next == window->ComboBox7 || next == focused)
                break;
            visited.push_back(next);
            if (visit)
                visit(*next);
        }
        return visited;
    }

    static QStringList Names(const std::vector<QWidget *> &widgets) {
        QStringList names;
        for (const QWidget *widget : widgets)
            names << widget->objectName();
        return names;
    }

    // Every button the operator can see and use now.
    std::vector<QPushButton *> UsableButtons() const {
        // isVisible() is false for a widget on a hidden tab, so this covers the current page and
        // what lies outside the pages; call it after Show().
        std::vector<QPushButton *> buttons;
        for (QPushButton *button : window->findChildren<QPushButton *>())
            if (button->isVisible() && button->isEnabled())
                buttons.push_back(button);
        return buttons;
    }

    // Set by each test from Open(); the helpers use it unchecked, and the fixture keeps ownership.
    TForm1 *window = nullptr;
};

TEST_F(WindowKeyboard, TabGoesThroughEachPageInReadingOrderAndBackToTheChipSelector) {
    WriteFullProfile();
    window = &Open();
    // What Tab meets before the page's own controls, the same on each page; the last name is the
    // one Qt gives a QTabWidget's tab bar.
    const QStringList top = {"ComboBox1", "Button3", "qt_tabwidget_tabbar"};
    struct Case {
        QWidget *page;
        QStringList controls;
    } cases[] = {
        {window->RF,
         {"Edit2", "BitBtn8", "ComboBox2", "BitBtn9", "ComboBox3", "BitBtn10", "BitBtn1", "BitBtn2",
          "CheckBox2", "BitBtn3", "RxSweepButton", "CheckBox1", "Memo1"}},
        {window->PM,
         {"CheckBox3", "ComboBox8", "CheckBox4", "Button4", "Button5", "Button6", "Memo2"}},
        {window->PER,
         {"Button7", "Button8", "Button9", "Button10", "PerSweepButton", "Edit4", "Button11",
          "ComboBox9", "Button12", "ComboBox10", "Button13", "Memo3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page->objectName().toStdString());
        Show(c.page);
        EXPECT_EQ(Names(TabCycle()), top + c.controls);
    }
}

// One window per case: once a second window has been shown in the same process, Qt keeps
// chart scene items of the first that LeakSanitizer reports (ctest runs each case alone).
class EveryUsableButton : public WindowKeyboard, public ::testing::WithParamInterface<bool> {};

TEST_P(EveryUsableButton, IsReachedAndInSight) {
    if (GetParam())
        WriteFullProfile();
    window = &Open();
    for (QWidget *page : {window->RF, window->PM, window->PER}) {
        SCOPED_TRACE(page->objectName().toStdString());
        Show(page);
        // Looks while the button has the focus, because a scroll area scrolls to the widget that
        // Tab enters; after the round, earlier buttons may have scrolled out again.
        const std::vector<QWidget *> cycle = TabCycle([](QWidget &focused) {
            if (qobject_cast<QPushButton *>(&focused)) {
                EXPECT_TRUE(InSight(focused)) << focused.objectName().toStdString();
            }
        });
        const std::vector<QPushButton *> buttons = UsableButtons();
        // Without a single button the loop below would pass having checked nothing.
        ASSERT_FALSE(buttons.empty());
        for (QPushButton *button : buttons)
            EXPECT_NE(std::find(cycle.begin(), cycle.end(), button), cycle.end())
                << button->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(WindowKeyboard, EveryUsableButton, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Loaded" : "NoFolder"; });

TEST_F(WindowKeyboard, SpaceOnAFocusedButtonRunsItsCommand) {
    WriteFullProfile();
    window = &Open();
    Show(window->RF);
    const std::vector<QWidget *> cycle = TabCycle();
    ASSERT_NE(std::find(cycle.begin(), cycle.end(), window->Button3), cycle.end());
    window->Button3->setFocus();
    Press(*window->Button3, Qt::Key_Space);
    EXPECT_TRUE(MemoLines(*window->Memo1).contains("VK58 EVK: Swire OK"));
}

// Enter in a channel field applies it, as its Set_Channel button does.
TEST_F(WindowKeyboard, EnterInAChannelFieldSetsTheChannel) {
    WriteFullProfile();
    window = &Open();
    const struct Case {
        QLineEdit *field;
        QPushButton *button;
        LogView *log;
    } cases[] = {{window->Edit2, window->BitBtn8, window->Memo1},
                 {window->Edit4, window->Button11, window->Memo3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->setText("2426");
        qsizetype before = MemoLines(*c.log).size();
        Press(*c.field, Qt::Key_Return);
        window->WaitForBench();
        // Only the lines this keystroke added: if the log grew from 5 lines to 9, mid(5) gives the
        // last 4. The wait above lets them all arrive, and the count is then taken anew for the
        // click.
        const QStringList entered = MemoLines(*c.log).mid(before);
        before = MemoLines(*c.log).size();
        c.button->click();
        // Two empty lists would compare equal, so a key that did nothing has to be caught here.
        EXPECT_FALSE(entered.isEmpty());
        EXPECT_EQ(entered, MemoLines(*c.log).mid(before));
    }
}

} // namespace
