/*
 * Shows a growing text log in a scroll area, laying out lines only as they are needed, and lets
 * the user select, edit, copy and save it. The text lives in lines_ and the arrival times in
 * arrivals_, one time per line, so a change to one must be matched in the other. The vertical
 * scroll bar counts lines, not pixels: its value is the line painted at the top. Appended lines
 * wait for a queued Refresh, while edits go through ReplaceSelection and update the view at once.
 * The selection is whatever lies between anchor_ and cursor_, and is empty when they are equal.
 */
#include "app/widgets/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kestran::app {

namespace {

// Room between the frame and the text, as a plain text box leaves it.
constexpr qreal kMargin = 4;
// Has the same shape as the sample text TextLeft measures; a longer format needs a longer sample
// there, or the time is drawn past its column.
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");
// Failure lines in a dark red that reads on the light background as well as black does.
const QColor kFailureColour(0xb0, 0x00, 0x20);

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// ---- The program's side

LogView::LogView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // One step is one line here, but 20 pixels on the horizontal bar below.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

LogView::~LogView() = default;

// Splits the text at newlines and gives every resulting line the same arrival time. What follows
// the last newline is added even when empty: "a\nb" makes two lines, and "a\n" makes "a" and an
// empty line.
void LogView::AppendLine(std::string_view utf8) {
    const qint64 now = now_().toMSecsSinceEpoch();
    for (size_t end; (end = utf8.find('\n')) != std::string_view::npos;) {
        lines_.Append(utf8.substr(0, end));
        arrivals_.push_back(now);
        utf8.remove_prefix(end + 1);
    }
    lines_.Append(utf8);
    arrivals_.push_back(now);
    ScheduleRefresh();
}

void LogView::appendPlainText(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    AppendLine({utf8.constData(), static_cast<size_t>(utf8.size())});
}

// Puts cursor and anchor back to the start as well, since their old lines no longer exist. A
// Refresh still queued finds an empty log and merely repaints.
void LogView::clear() {
    lines_.Clear();
    arrivals_.clear();
    cursor_ = anchor_ = {};
    followEnd_ = true;
    UpdateScrollRanges();
    viewport()->update();
}

QString LogView::Line(qsizetype index) const {
    return index < 0 ? QString() : FromUtf8(lines_.Line(static_cast<size_t>(index)));
}

void LogView::SetFailureLines(std::function<bool(std::string_view)> isFailure) {
    isFailure_ = std::move(isFailure);
    viewport()->update();
}

// The range check comes before the predicate, so any index may be passed; without a predicate no
// line is a failure.
bool LogView::IsFailureLine(qsizetype line) const {
    return isFailure_ && line >= 0 && line < LineCount() &&
           isFailure_(lines_.Line(static_cast<size_t>(line)));
}

// The time column takes width from the text, which can change how lines wrap and so how many fit;
// hence the new ranges.
void LogView::SetShowTimes(bool show) {
    showTimes_ = show;
    UpdateScrollRanges();
    viewport()->update();
}

// A line outside the log gives an invalid QDateTime.
QDateTime LogView::ArrivalTime(qsizetype line) const {
    if (line < 0 || line >= static_cast<qsizetype>(arrivals_.size()))
        return {};
    return QDateTime::fromMSecsSinceEpoch(arrivals_[static_cast<size_t>(line)]);
}

QString LogView::toPlainText() const {
    QByteArray all;
    for (size_t block = 0; block < lines_.BlockCount(); ++block)
        all.append(lines_.Block(block));
    // Drops the last byte of the joined blocks, which SaveLines writes out as they are. On an
    // empty log there is nothing to drop and chop does nothing.
    all.chop(1);
    return QString::fromUtf8(all);
}

// QSaveFile replaces the file at `path` only on commit, so returning early after a failed write
// leaves an existing file as it was.
bool LogView::SaveLines(const QString &path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (size_t block = 0; block < lines_.BlockCount(); ++block) {
        const std::string_view bytes = lines_.Block(block);
        const auto size = static_cast<qint64>(bytes.size());
        if (file.write(bytes.data(), size) != size)
            return false;
    }
    return file.commit();
}

// Appends come in bursts; the scroll bars and the picture follow once the burst is over.
void LogView::ScheduleRefresh() {
    if (refreshPending_)
        return;
    refreshPending_ = true;
    // Noted at the first append of a burst, while the scroll range is still the old one. A user
    // who has scrolled up to read is thus not pulled down by new lines.
    followEnd_ = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    QMetaObject::invokeMethod(this, &LogView::Refresh, Qt::QueuedConnection);
}

void LogView::Refresh() {
    refreshPending_ = false;
    // The range must grow before the jump to the end, because setValue is held to the current
    // maximum.
    UpdateScrollRanges();
    if (followEnd_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

// ---- Layout

std::unique_ptr<QTextLayout> LogView::LayOut(qsizetype line) const {
    auto layout = std::make_unique<QTextLayout>(Line(line), font());
    // Without this QTextLayout discards most of its work at endLayout and would have to shape the
    // text again for drawing and hit testing.
    layout->setCacheEnabled(true);
    // Wrapped text keeps a margin on the right and at least one pixel of width, even in a tiny
    // view. Unwrapped, the width is so large that it forces no break.
    const qreal width =
        wrap_ ? std::max<qreal>(viewport()->width() - kMargin - TextLeft(), 1) : 1e9;
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(width);
        row.setPosition({0, height});
        height += row.height();
    }
    layout->endLayout();
    return layout;
}

// Where the text begins: after the margin, and the time column when it is shown.
qreal LogView::TextLeft() const {
    if (!showTimes_)
        return kMargin;
    const QFontMetricsF metrics(font());
    // One margin stands before the time and two after it. With a time 80 pixels wide the text
    // starts at 92, and paintEvent fills the column up to 88.
    return 3 * kMargin + metrics.horizontalAdvance(QStringLiteral("00:00:00.000"));
}

qreal LogView::LineHeight(qsizetype line) const {
    // Unwrapped lines skip the layout, which keeps the scroll calculations cheap.
    if (!wrap_)
        return QFontMetricsF(font()).height();
    const auto layout = LayOut(line);
    return std::max(layout->boundingRect().height(), QFontMetricsF(font()).height());
}

// The first line to show so that `last` is the last line wholly in sight.
qsizetype LogView::TopLineEndingAt(qsizetype last) const {
    qreal room = viewport()->height() - 2 * kMargin - LineHeight(last);
    qsizetype top = last;
    while (top > 0) {
        const qreal height = LineHeight(top - 1);
        if (height > room)
            break;
        room -= height;
        --top;
    }
    return top;
}

qsizetype LogView::PageLines() const {
    const qreal height = QFontMetricsF(font()).height();
    // Counts unwrapped lines, and never fewer than one, so Page Up and Page Down move even in a
    // very low view.
    return std::max<qsizetype>(
        1, static_cast<qsizetype>((viewport()->height() - 2 * kMargin) / height));
}

void LogView::UpdateScrollRanges() {
    QScrollBar *vertical = verticalScrollBar();
    // The maximum is the top line that brings the last line wholly into sight, so scrolling stops
    // there and not at the last line itself.
    vertical->setRange(0, static_cast<int>(LineCount() > 0 ? TopLineEndingAt(LineCount() - 1) : 0));
    vertical->setPageStep(static_cast<int>(PageLines()));
    QScrollBar *horizontal = horizontalScrollBar();
    const std::optional<size_t> longest = lines_.Longest();
    if (wrap_ || !longest) {
        horizontal->setRange(0, 0);
        return;
    }
    // The line with the most bytes stands for the widest; a little room covers the rest.
    const qreal widest =
        LayOut(static_cast<qsizetype>(*longest))->lineAt(0).naturalTextWidth() * 1.1;
    // This bar counts pixels. A widest line of 1000 becomes 1100 with the extra room; with a
    // margin and TextLeft of 4 each and a view 800 wide, the range ends at 308.
    horizontal->setRange(
        0, std::max(0, static_cast<int>(widest + kMargin + TextLeft()) - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
}

void LogView::setLineWrap(bool wrap) {
    wrap_ = wrap;
    // The bar is either always there or never, so a change of its range doesn't alter the height
    // of the view, on which the vertical range depends.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    UpdateScrollRanges();
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
}

// The distances are ignored because paintEvent works from the scroll bars' values; a repaint is
// all a scroll needs.
void LogView::scrollContentsBy(int, int) {
    viewport()->update();
}

void LogView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const auto [from, to] = Selection();
    const qreal bottom = viewport()->height();
    const qreal left = TextLeft() - (wrap_ ? 0 : horizontalScrollBar()->value());
    const QColor text = palette().color(QPalette::Text);
    qreal y = kMargin;
    // Starts at the top line and stops at the lower edge, so the cost of a repaint depends on the
    // view and not on the length of the log.
    for (qsizetype line = verticalScrollBar()->value(); line < LineCount() && y < bottom; ++line) {
        const auto layout = LayOut(line);
        QList<QTextLayout::FormatRange> selections;
        if (from != to && from.line <= line && line <= to.line) {
            const qsizetype start = line == from.line ? from.column : 0;
            const qsizetype end = line == to.line ? to.column : layout->text().size();
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        painter.setPen(IsFailureLine(line) ? kFailureColour : text);
        layout->draw(&painter, {left, y}, selections);
        if (showTimes_) {
            // Over the text scrolled sideways: the column stays in its place.
            const QRectF column(0, y, TextLeft() - kMargin, QFontMetricsF(font()).height());
            painter.fillRect(column, palette().brush(QPalette::Base));
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(column.adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             ArrivalTime(line).toString(kTimeFormat));
            // Leaves the time column's colour, so that the cursor below is drawn in the text
            // colour.
            painter.setPen(text);
        }
        if (hasFocus() && line == cursor_.line)
            layout->drawCursor(&painter, {left, y}, static_cast<int>(cursor_.column));
        // PositionAt adds up the same heights; the two must agree for a click to land on the line
        // seen under it.
        y += std::max(layout->boundingRect().height(), QFontMetricsF(font()).height());
    }
    // With no line to lay out, the cursor is drawn by hand, so a focused empty log still shows
    // where typing goes.
    if (hasFocus() && LineCount() == 0)
        painter.drawLine(QPointF(left, y), QPointF(left, y + QFontMetricsF(font()).height()));
}

// ---- Cursor and selection

LogView::Position LogView::End() const {
    const qsizetype last = std::max<qsizetype>(LineCount() - 1, 0);
    return {last, Line(last).size()};
}

LogView::Position LogView::Clamped(Position at) const {
    // The line is settled first, since the limit for the column is the length of that line. Moving
    // down from column 30 to a line of 12 characters gives column 12.
    at.line = std::clamp<qsizetype>(at.line, 0, End().line);
    at.column = std::clamp<qsizetype>(at.column, 0, Line(at.line).size());
    return at;
}

std::pair<LogView::Position, LogView::Position> LogView::Selection() const {
    // Puts the two ends in order, so callers can work from first to last whichever way the
    // selection was made.
    return std::minmax(anchor_, cursor_);
}

void LogView::SetCursorPosition(Position at, bool keepAnchor) {
    cursor_ = Clamped(at);
    // Keeping the anchor stretches the selection to the new place; otherwise the anchor follows
    // and the selection is empty.
    if (!keepAnchor)
        anchor_ = cursor_;
    EnsureCursorVisible();
    viewport()->update();
}

QString LogView::SelectedText() const {
    const auto [from, to] = Selection();
    if (from == to)
        return {};
    if (from.line == to.line)
        return Line(from.line).mid(from.column, to.column - from.column);
    QStringList parts{Line(from.line).mid(from.column)};
    for (qsizetype line = from.line + 1; line < to.line; ++line)
        parts << Line(line);
    parts << Line(to.line).left(to.column);
    return parts.join(QLatin1Char('\n'));
}

// Sets both ends directly and not through SetCursorPosition, so the view stays where it is.
void LogView::selectAll() {
    anchor_ = {};
    cursor_ = End();
    viewport()->update();
}

void LogView::copy() const {
    const QString text = SelectedText();
    // An empty selection leaves the clipboard's content alone.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void LogView::paste() {
    insertPlainText(QGuiApplication::clipboard()->text());
}

void LogView::insertPlainText(const QString &text) {
    ReplaceSelection(text);
}

// Every edit comes through here: the lines touched are rebuilt from what stands before the
// selection, the new text and what stands after it. With "abc" and "def" selected from the b to
// the e, inserting "X\nY" gives "aX\nYf", hence the rows "aX" and "Yf".
void LogView::ReplaceSelection(const QString &text) {
    const auto [from, to] = Selection();
    if (from == to && text.isEmpty())
        return;
    const QString tail = Line(to.line).mid(to.column);
    const QStringList rows =
        (Line(from.line).left(from.column) + text + tail).split(QLatin1Char('\n'));
    std::vector<std::string> utf8;
    for (const QString &row : rows)
        utf8.push_back(row.toStdString());
    const size_t replaced = LineCount() == 0 ? 0 : static_cast<size_t>(to.line - from.line + 1);
    // Typed lines arrive now; the lines they replace take their times with them.
    const auto first = arrivals_.begin() + from.line;
    arrivals_.erase(first, first + static_cast<std::ptrdiff_t>(replaced));
    // The position is worked out again because the erase may have invalidated `first`. As many
    // times go in as rows, which keeps arrivals_ level with lines_.
    arrivals_.insert(arrivals_.begin() + from.line, utf8.size(), now_().toMSecsSinceEpoch());
    lines_.Replace(static_cast<size_t>(from.line), replaced, utf8);
    cursor_ = anchor_ = {from.line + rows.size() - 1, rows.last().size() - tail.size()};
    UpdateScrollRanges();
    EnsureCursorVisible();
    viewport()->update();
}

// Scrolls no further than needed: a line above the view becomes the top one, a line below it the
// last one wholly in sight. Only the vertical bar is moved.
void LogView::EnsureCursorVisible() {
    QScrollBar *vertical = verticalScrollBar();
    if (cursor_.line < vertical->value())
        vertical->setValue(static_cast<int>(cursor_.line));
    else if (LineCount() > 0 && TopLineEndingAt(cursor_.line) > vertical->value())
        vertical->setValue(static_cast<int>(TopLineEndingAt(cursor_.line)));
}

// The reverse of paintEvent, for a point in the viewport. Points above the first visible line
// count as its first row, and points below the last line of the log as that line's last row.
LogView::Position LogView::PositionAt(QPoint point) const {
    const qreal x = point.x() - TextLeft() + (wrap_ ? 0 : horizontalScrollBar()->value());
    qreal y = kMargin;
    for (qsizetype line = verticalScrollBar()->value(); line < LineCount(); ++line) {
        const auto layout = LayOut(line);
        const qreal height =
            std::max(layout->boundingRect().height(), QFontMetricsF(font()).height());
        if (point.y() < y + height || line == LineCount() - 1) {
            for (int r = 0; r < layout->lineCount(); ++r) {
                const QTextLine row = layout->lineAt(r);
                if (point.y() < y + row.y() + row.height() || r == layout->lineCount() - 1)
                    return {line, row.xToCursor(x)};
            }
        }
        y += height;
    }
    return End();
}

// ---- Keyboard and mouse

bool LogView::MoveByKey(QKeyEvent *event) {
    using Key = QKeySequence::StandardKey;
    const Position at = cursor_;
    const qsizetype length = Line(at.line).size();
    const qsizetype page = PageLines();
    // Each pair holds the plain move and the one that selects. Entry k belongs to entry k of
    // `targets`, so a key added here needs its target at the same place there.
    const std::pair<Key, Key> keys[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    const Position last = End();
    // Targets may lie outside the log, such as line -1 for Up on the first line; SetCursorPosition
    // clamps them. Right at the end of a line goes to the start of the next, and Left at column 0
    // to the end of the one before.
    const Position targets[] = {
        at.column < length    ? Position{at.line, at.column + 1}
        : at.line < last.line ? Position{at.line + 1, 0}
                              : at,
        at.column > 0 ? Position{at.line, at.column - 1}
                      : Position{at.line - 1, at.line > 0 ? Line(at.line - 1).size() : 0},
        {at.line + 1, at.column},
        {at.line - 1, at.column},
        {at.line, 0},
        {at.line, length},
        {at.line + page, at.column},
        {at.line - page, at.column},
        {0, 0},
        last,
    };
    for (size_t k = 0; k < std::size(keys); ++k) {
        const bool select = event->matches(keys[k].second);
        if (select || event->matches(keys[k].first)) {
            SetCursorPosition(targets[k], select);
            return true;
        }
    }
    return false;
}

bool LogView::EditByKey(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Cut)) {
        // The copy has to come first, as the replacement leaves no selection.
        copy();
        ReplaceSelection({});
    } else if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete)) {
        // With nothing selected, a made-up Shift+arrow press selects the neighbouring position,
        // which is then deleted. Backspace at column 0 selects back to the end of the line above
        // and so joins the two lines. At the very start or end of the log the selection stays
        // empty and nothing happens.
        if (anchor_ == cursor_) {
            const bool back = event->key() == Qt::Key_Backspace;
            QKeyEvent step(QEvent::KeyPress, back ? Qt::Key_Left : Qt::Key_Right,
                           Qt::ShiftModifier);
            MoveByKey(&step);
        }
        ReplaceSelection({});
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ReplaceSelection(QStringLiteral("\n"));
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        ReplaceSelection(event->text());
    } else {
        return false;
    }
    return true;
}

void LogView::keyPressEvent(QKeyEvent *event) {
    // Keys that neither method takes go to the base class.
    if (MoveByKey(event) || EditByKey(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void LogView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        SetCursorPosition(PositionAt(event->position().toPoint()),
                          event->modifiers().testFlag(Qt::ShiftModifier));
}

void LogView::mouseMoveEvent(QMouseEvent *event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls one line per move event. The scroll comes before PositionAt,
    // which then finds the position in the view as moved.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Only the cursor moves; the anchor stays where the button went down.
    cursor_ = PositionAt(point);
    viewport()->update();
}

// A double click selects the whole line, a quick way to take one result.
void LogView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Position at = PositionAt(event->position().toPoint());
    anchor_ = {at.line, 0};
    cursor_ = {at.line, Line(at.line).size()};
    viewport()->update();
}

void LogView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    // The cursor is painted only with focus, so gaining focus needs a repaint, as does losing it.
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- Context menu and saving

std::unique_ptr<QMenu> LogView::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    QAction *copyAction = menu->addAction(tr("&Copy"), QKeySequence::Copy, this, &LogView::copy);
    copyAction->setEnabled(anchor_ != cursor_);
    menu->addAction(tr("Select &All"), QKeySequence::SelectAll, this, &LogView::selectAll);
    // The action hands its new checked state to SetShowTimes, which is why it has to be checkable.
    QAction *times = menu->addAction(tr("Show &times"), this, &LogView::SetShowTimes);
    times->setCheckable(true);
    times->setChecked(showTimes_);
    menu->addSeparator();
    menu->addAction(QString::fromUtf8("Save log\u2026"), this, &LogView::SaveFromMenu);
    return menu;
}

void LogView::contextMenuEvent(QContextMenuEvent *event) {
    // exec returns only when the menu closes, and the temporary owner lives until the end of the
    // statement, so the menu exists for as long as it is open.
    CreateContextMenu()->exec(event->globalPos());
}

void LogView::SaveFromMenu() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Save log"), QString(),
                                                      tr("Text files (*.txt);;All files (*)"));
    // An empty path means the dialog was cancelled, which calls for no warning.
    if (!path.isEmpty() && !SaveLines(path))
        QMessageBox::warning(this, tr("Save log"), tr("Could not write %1").arg(path));
}

} // namespace kestran::app
