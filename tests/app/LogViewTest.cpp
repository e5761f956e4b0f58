// The log windows as the operator uses them: every line kept however long the run, typing,
// selecting and copying as in an ordinary text box, and "Save log…" writing the lines.

#include "FormFixture.h"

#include "app/widgets/LogView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The event goes straight to the view, so the test needs neither keyboard focus nor a shown
// window.
void Press(LogView &view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&view, &press);
}

// Each character travels as the text of its own key press; the key code says nothing about it.
void Type(LogView &view, const QString &text) {
    for (const QChar c : text)
        Press(view, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// A file that cannot be opened fails the test here, unlike with ReadFile, where it would look like
// an empty one. EXPECT is used because ASSERT cannot stand in a function that returns a value.
QByteArray FileBytes(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Each test starts with three lines, the middle one with blanks on both sides so that any trimming
// shows.
class LogViewTest : public ::testing::Test {
protected:
    LogViewTest() {
        view.resize(400, 200);
        for (const char *line : {"first", "  second  ", "third"})
            view.AppendLine(line);
    }
    LogView view;
};

TEST_F(LogViewTest, KeepsEveryLineAcrossBlocksAndEditsInAnyOfThem) {
    // Enough lines to fill more than one of the store's blocks.
    LogView big;
    const int count = 60000;
    for (int n = 0; n < count; ++n)
        big.AppendLine("line " + std::to_string(n) + std::string(40, '.'));
    // Column 4 is right after "line" and before the blank, so the inserted break leaves "line#"
    // above and "new 30000..." below.
    big.SetCursorPosition({30000, 4});
    big.insertPlainText(QStringLiteral("#\nnew"));
    ASSERT_EQ(big.LineCount(), count + 1);
    EXPECT_EQ(big.Line(29999), QString("line 29999" + QString(40, '.')));
    EXPECT_EQ(big.Line(30000), QStringLiteral("line#"));
    EXPECT_EQ(big.Line(30001), QString("new 30000" + QString(40, '.')));
    // The split moved the lines after it down by one: the last one went from 59999 to 60000.
    EXPECT_EQ(big.Line(count), QString("line " + QString::number(count - 1) + QString(40, '.')));
    // The cursor is still in the middle of the text, yet the append must land after the last line.
    big.AppendLine("after");
    EXPECT_EQ(big.Line(count + 1), QStringLiteral("after"));
}

TEST_F(LogViewTest, ALineWithANewlineBecomesTwoAndEmptyTextReadsAsNoLines) {
    view.appendPlainText(QStringLiteral("a\nb"));
    EXPECT_EQ(MemoLines(view), (QStringList{"first", "  second  ", "third", "a", "b"}));
    view.clear();
    // A cleared view has no lines at all, not one empty line.
    EXPECT_EQ(view.LineCount(), 0);
    EXPECT_TRUE(view.toPlainText().isEmpty());
}

TEST_F(LogViewTest, TypingBackspaceAndEnterEditTheLinesAsATextBox) {
    struct Case {
        const char *name;
        LogView::Position at;
        std::function<void(LogView &)> keys;
        QStringList lines;
    };
    // Positions are line and column, both from 0: {1, 2} is just after the leading blanks of "
    // second  ", and {0, 5} is the end of "first", where Delete takes the line break.
    const Case cases[] = {
        {"type in a line",
         {1, 2},
         [](LogView &v) { Type(v, "ab"); },
         {"first", "  absecond  ", "third"}},
        {"backspace joins lines",
         {1, 0},
         [](LogView &v) { Press(v, Qt::Key_Backspace); },
         {"first  second  ", "third"}},
        {"delete at a line's end",
         {0, 5},
         [](LogView &v) { Press(v, Qt::Key_Delete); },
         {"first  second  ", "third"}},
        {"enter splits",
         {2, 2},
         [](LogView &v) { Press(v, Qt::Key_Return); },
         {"first", "  second  ", "th", "ird"}},
        {"typing replaces a selection",
         {0, 0},
         [](LogView &v) {
             // From {0, 0} this selects "first" together with its line break, so the X ends up
             // directly before "  second  ".
             Press(v, Qt::Key_Down, Qt::ShiftModifier);
             Type(v, "X");
         },
         {"X  second  ", "third"}},
        {"backspace at the start does nothing",
         {0, 0},
         [](LogView &v) { Press(v, Qt::Key_Backspace); },
         {"first", "  second  ", "third"}},
        {"select all and type",
         {1, 1},
         [](LogView &v) {
             // The selection covers every line wherever the cursor stood, so the one typed letter
             // is all that remains.
             Press(v, Qt::Key_A, Qt::ControlModifier);
             Type(v, "z");
         },
         {"z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh box for each case, so that no case works on the edits of the one before; the
        // fixture's view is not used.
        LogView box;
        for (const char *line : {"first", "  second  ", "third"})
            box.AppendLine(line);
        box.SetCursorPosition(c.at);
        c.keys(box);
        EXPECT_EQ(MemoLines(box), c.lines);
    }
}

TEST_F(LogViewTest, TypedTextStaysAndTheProgramStillAppendsAtTheEnd) {
    // This is the end of "third", the last line, where typed text and the next append could run
    // together.
    view.SetCursorPosition({2, 5});
    // The two escaped bytes are one character in UTF-8, the micro sign, and so one key press.
    Type(view, QString::fromUtf8(" \xC2\xB5s"));
    view.AppendLine("fourth");
    EXPECT_EQ(MemoLines(view),
              (QStringList{"first", "  second  ", QString::fromUtf8("third \xC2\xB5s"), "fourth"}));
}

TEST_F(LogViewTest, ShiftArrowsSelectAndCtrlCCopiesTheSelection) {
    // The anchor is after "fir". Down goes to column 3 of the next line and Right to column 4, so
    // the selection is "st", the break and "  se".
    view.SetCursorPosition({0, 3});
    Press(view, Qt::Key_Down, Qt::ShiftModifier);
    Press(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("st\n  se"));
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    Press(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("st\n  se"));

    // Select All replaces the partial selection that is still there.
    Press(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedText(), view.toPlainText());
}

TEST_F(LogViewTest, DraggingTheMouseSelectsWholeLines) {
    view.show();
    // The points are worked out from the row height, so that they hit the middle of the first and
    // the third row in any font.
    const qreal row = QFontMetricsF(view.font()).height();
    const QPointF top(2, 4 + row / 2);
    // 390 is near the right edge of the 400 wide view, beyond the end of "third", so the selection
    // reaches the line's end.
    const QPointF third(390, 4 + 2.5 * row);
    QMouseEvent press(QEvent::MouseButtonPress, top, view.viewport()->mapToGlobal(top),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
    // A move is caused by no button, but the left one is listed as held; that makes it a drag.
    QMouseEvent move(QEvent::MouseMove, third, view.viewport()->mapToGlobal(third), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(view.SelectedText(), view.toPlainText());
}

TEST_F(LogViewTest, TheSidewaysBarReachesTheLongestLineAndShrinksWhenItGoes) {
    view.show();
    // With wrapping on, the long line would be folded to the view's width and there would be
    // nothing to scroll to.
    view.setLineWrap(false);
    const QScrollBar &sideways = *view.horizontalScrollBar();
    EXPECT_EQ(sideways.maximum(), 0);
    view.AppendLine(std::string(500, 'W'));
    QApplication::processEvents(); // appends show once the burst is over
    EXPECT_GT(sideways.maximum(), 0);

    view.SetCursorPosition({3, 0});
    Press(view, Qt::Key_End, Qt::ShiftModifier);
    Press(view, Qt::Key_Delete);
    EXPECT_EQ(view.Line(3), QString());
    EXPECT_EQ(sideways.maximum(), 0);
}

TEST_F(LogViewTest, ContextMenuOffersCopySelectAllAndSaveLog) {
    auto menu = view.CreateContextMenu();
    QStringList texts;
    // Separators carry no text, and the ampersand only marks a shortcut letter.
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&'));
    EXPECT_EQ(texts, (QStringList{"Copy", "Select All", "Show times",
                                  QString::fromUtf8("Save log\u2026")}));
    EXPECT_FALSE(menu->actions().first()->isEnabled()); // nothing selected yet
    menu->actions()[1]->trigger();
    EXPECT_EQ(view.SelectedText(), view.toPlainText());
}

TEST_F(LogViewTest, SaveLinesWritesEveryLineUntrimmedAsUtf8) {
    QTemporaryDir dir;
    view.AppendLine("");
    // AppendLine is given UTF-8 bytes; the blank at the end must survive the save.
    view.AppendLine(QString::fromUtf8("caf\xC3\xA9 ").toUtf8().toStdString());
    const QString path = dir.filePath("log.txt");
    ASSERT_TRUE(view.SaveLines(path));
    // Every line ends in a newline, the last one too, and the empty line is a newline of its own.
    EXPECT_EQ(FileBytes(path), QByteArray("first\n  second  \nthird\n\ncaf\xC3\xA9 \n"));

    LogView empty;
    // Saving an empty view over the same path must leave no bytes of the earlier log.
    ASSERT_TRUE(empty.SaveLines(path));
    EXPECT_TRUE(FileBytes(path).isEmpty());
    EXPECT_FALSE(view.SaveLines(dir.filePath("no such folder/log.txt")));
}

// A line's arrival time stands in a column before it when asked for, and never in the text:
// what is copied and saved is the lines as they came.
TEST_F(LogViewTest, ArrivalTimesAreShownBesideTheLinesNeverInThem) {
    QDateTime now(QDate(2027, 1, 5), QTime(9, 30, 0, 250));
    LogView timed;
    timed.resize(400, 200);
    // The lambda holds a reference, so moving now moves the view's clock.
    timed.SetClock([&now] { return now; });
    // One append with a break in it gives two lines that share one arrival time.
    timed.AppendLine("first\nsecond");
    now = now.addSecs(2);
    timed.AppendLine("third");
    const QString text = timed.toPlainText();
    QTemporaryDir dir;
    // Saved while the times are hidden, to compare with a save made while they show.
    ASSERT_TRUE(timed.SaveLines(dir.filePath("before.txt")));

    auto menu = timed.CreateContextMenu();
    QAction *times = menu->actions()[2];
    ASSERT_TRUE(times->isCheckable());
    times->trigger();
    ASSERT_TRUE(timed.ShowsTimes());
    // These lines came before the column was switched on, so the times must be kept from arrival,
    // shown or not.
    EXPECT_EQ(timed.ArrivalTime(0).time(), QTime(9, 30, 0, 250));
    EXPECT_EQ(timed.ArrivalTime(1).time(), QTime(9, 30, 0, 250));
    EXPECT_EQ(timed.ArrivalTime(2).time(), QTime(9, 30, 2, 250));
    EXPECT_EQ(timed.toPlainText(), text);
    timed.selectAll();
    EXPECT_EQ(timed.SelectedText(), text);
    ASSERT_TRUE(timed.SaveLines(dir.filePath("after.txt")));
    EXPECT_EQ(FileBytes(dir.filePath("after.txt")), FileBytes(dir.filePath("before.txt")));

    // A line typed between them arrives when it is typed; the others keep their times.
    now = now.addSecs(60);
    timed.SetCursorPosition({1, 6});
    timed.insertPlainText(QStringLiteral("\ntyped"));
    EXPECT_EQ(timed.Line(2), "typed");
    EXPECT_EQ(timed.ArrivalTime(0).time(), QTime(9, 30, 0, 250));
    EXPECT_EQ(timed.ArrivalTime(2).time(), QTime(9, 31, 2, 250));
    EXPECT_EQ(timed.ArrivalTime(3).time(), QTime(9, 30, 2, 250));

    // A click just right of the column is at the start of the line, as without it.
    timed.show();
    const qreal row = QFontMetricsF(timed.font()).height();
    const qreal column = QFontMetricsF(timed.font()).horizontalAdvance("00:00:00.000");
    const QPointF start(column + 13, 4 + row / 2);
    QMouseEvent press(QEvent::MouseButtonPress, start, timed.viewport()->mapToGlobal(start),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(timed.viewport(), &press);
    // The inserted character shows where the click put the cursor.
    timed.insertPlainText(QStringLiteral(">"));
    EXPECT_EQ(timed.Line(0), ">first");
}

// These tests need the window and its bench, not the lone view of LogViewTest.
class SaveLogOfWindow : public FormFixture {};

// Failure lines stand out in the page logs, which are in a fixed-width font so that a sweep's
// table lines up; the lines themselves are as the command wrote them.
TEST_F(SaveLogOfWindow, FailureLinesAreMarkedInAFixedWidthLog) {
    WriteProfile("chip.ini", ChipIni{});
    TForm1 &f = Open();
    // With the device silent the command fails, which puts the failure line in the log.
    bench.SetDutSilent(true);
    f.Button3->click();
    f.WaitForBench();
    const QStringList lines = MemoLines(*f.Memo1);
    const qsizetype failure = lines.indexOf("VK58 EVK: No Swire Slave Device");
    ASSERT_GE(failure, 0) << lines.join('\n').toStdString();
    // Exactly one line may be marked, so an ordinary line shown as a failure breaks the test as
    // well.
    for (qsizetype line = 0; line < lines.size(); ++line)
        EXPECT_EQ(f.Memo1->IsFailureLine(line), line == failure) << lines[line].toStdString();
    for (const LogView *memo : {f.Memo1, f.Memo2, f.Memo3})
        EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch())
            << QFontInfo(memo->font()).family().toStdString();
}

// After an ID burn, the saved file holds exactly the lines of Memo3, blanks and all.
TEST_F(SaveLogOfWindow, WritesExactlyTheMemosLines) {
    WriteProfile("chip.ini", ChipIni{.perPage = true});
    TForm1 &f = Open();
    // Handlers called directly emit no clicked signal, so nothing waits for the bench until
    // WaitForBench below.
    f.Button7Click();
    f.Button9Click();
    f.WaitForBench();
    const QStringList lines = MemoLines(*f.Memo3);
    // Guards against comparing an empty or nearly empty log with its file.
    ASSERT_GT(lines.size(), 6);
    const QString path = QDir(base.path()).filePath("memo3.txt");
    ASSERT_TRUE(f.Memo3->SaveLines(path));
    EXPECT_EQ(QString::fromUtf8(FileBytes(path)), lines.join('\n') + '\n');
}

} // namespace
