#pragma once
// A page log window: an ordinary editable text box over a compact store of lines, so that a
// night-long run of a million lines still appends, scrolls and paints at once. Only the
// lines in sight are laid out.

#include "log/LineStore.h"

#include <QAbstractScrollArea>
#include <QString>

#include <QDateTime>

#include <compare>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;
class QTextLayout;

namespace kestran::app {

class LogView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place in the text: a line and a column in UTF-16 code units of that line.
    struct Position {
        qsizetype line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position &) const = default;
    };

    explicit LogView(QWidget *parent = nullptr);
    ~LogView() override;

    // ---- What the program does: append whole lines, empty the log at start-up.
    // One line of UTF-8; a '\n' in it starts another line.
    void AppendLine(std::string_view utf8);
    void appendPlainText(const QString &text);
    void clear();

    // ---- Reading the lines
    const kestran::log::LineStore &Lines() const { return lines_; }
    qsizetype LineCount() const { return static_cast<qsizetype>(lines_.Count()); }
    // Empty past either end.
    QString Line(qsizetype index) const;
    // The lines joined by '\n'.
    QString toPlainText() const;
    // Writes every line as UTF-8, each ended by '\n', nothing trimmed; false when the file
    // cannot be written.
    bool SaveLines(const QString &path) const;

    // ---- The text box as the operator uses it
    // Wrapped lines (no sideways scrolling), or one row per line with a horizontal bar.
    void setLineWrap(bool wrap);
    // Moves the cursor there; `keepAnchor` extends the selection as Shift does.
    void SetCursorPosition(Position at, bool keepAnchor = false);
    QString SelectedText() const;
    void selectAll();
    void copy() const;
    void paste();
    // What typing does: the selection, if any, gives way to `text` ('\n' splits lines).
    void insertPlainText(const QString &text);
    // The context menu: "Copy", "Select All", "Show times", "Save log…" (which asks for a
    // file).
    std::unique_ptr<QMenu> CreateContextMenu();

    // ---- What the view shows beside the text, never in it (copied and saved text is the
    // lines alone)
    // Lines it draws in the failure colour.
    void SetFailureLines(std::function<bool(std::string_view)> isFailure);
    bool IsFailureLine(qsizetype line) const;
    // A column of each line's arrival time, "HH:mm:ss.zzz", before the text.
    void SetShowTimes(bool show);
    bool ShowsTimes() const { return showTimes_; }
    // When a line arrived; the clock that says so (the wall clock unless told another).
    QDateTime ArrivalTime(qsizetype line) const;
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::unique_ptr<QTextLayout> LayOut(qsizetype line) const;
    qreal TextLeft() const;
    qreal LineHeight(qsizetype line) const;
    qsizetype TopLineEndingAt(qsizetype last) const;
    qsizetype PageLines() const;
    Position End() const;
    Position Clamped(Position at) const;
    Position PositionAt(QPoint point) const;
    std::pair<Position, Position> Selection() const;
    void ReplaceSelection(const QString &text);
    bool MoveByKey(QKeyEvent *event);
    bool EditByKey(QKeyEvent *event);
    void EnsureCursorVisible();
    void ScheduleRefresh();
    void Refresh();
    void UpdateScrollRanges();
    void SaveFromMenu();

    kestran::log::LineStore lines_;
    std::vector<qint64> arrivals_; // a line's arrival, in ms since the epoch
    std::function<bool(std::string_view)> isFailure_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    bool showTimes_ = false;
    Position cursor_;
    Position anchor_;
    bool wrap_ = true;
    bool refreshPending_ = false;
    bool followEnd_ = true;
};

} // namespace kestran::app
