/*
 * Builds and drives the operator's panel: the scan field, one large verdict, the table of steps
 * and the list of last units. TakeScan cleans and checks a scan and hands it out as SerialScanned;
 * the owner answers with ShowTesting, passes the plan's events to Show, and finishes with ShowEnd.
 * ShowEnd works from what those calls left behind: the serial, the counts and the words standing
 * in the step table's cells. A change of the big text, of the simulated mark or of the panel's
 * size goes through FitVerdict, which chooses the letter size and rewrites the style.
 */
#include "app/station/StationView.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kestran::app {

namespace {

// The last name in each enum is the number of columns. The order must match the header lists given
// to MakeTable in the constructor, and for the units also the order of the cells in ShowEnd.
enum StepColumn { kStepName, kStepAttempt, kStepVerdict, kStepWhy, kStepColumns };
enum UnitColumn { kUnitSerial, kUnitVerdict, kUnitTime, kUnitColumns };

// The verdict's largest and smallest letters, in pixels: PASS across a bench; the longest
// text still whole in the window's narrowest width.
constexpr int kVerdictMaxPx = 96;
constexpr int kVerdictMinPx = 18;
// The panel's height runs from 40 to 132 pixels. FitVerdict starts at three quarters of it: 40
// gives 30 pixel letters, 132 gives 99, cut to 96.
constexpr int kVerdictHeight = 132;
constexpr int kVerdictMinHeight = 40;
constexpr int kTableMinHeight = 72;
// The units kept in the list: a shift's worth.
constexpr int kUnitsKept = 500;

// Colours as style sheet text. The pointers are to string literals, so a Look can be copied and
// kept freely.
struct Look {
    const char *background;
    const char *foreground;
    const char *inList; // the verdict's colour in the last units' list
};

// Green, amber and red are the board's; what is not the board's verdict is neutral.
Look LookOf(PlanVerdict verdict) {
    switch (verdict) {
    case PlanVerdict::Pass:
        return {"#1e8c3a", "#ffffff", "#1e8c3a"};
    // The list has a darker amber than the panel, since there the colour is that of the letters
    // and not of the ground behind them.
    case PlanVerdict::Marginal:
        return {"#f2a900", "#000000", "#b07000"};
    case PlanVerdict::Fail:
        return {"#c62828", "#ffffff", "#c62828"};
    case PlanVerdict::BenchError:
        return {"#5b6770", "#ffffff", "#5b6770"};
    // Interrupted, Refused, NotRecorded and RunnerFailed share this look; the text alone tells
    // them apart.
    default:
        return {"#d8dcdf", "#000000", "#5b6770"};
    }
}

// The step lines' verdicts, in the colours of the big one.
QColor StepColour(const QString &verdict) {
    if (verdict == QLatin1String("pass"))
        return QColor(0x1e, 0x8c, 0x3a);
    if (verdict == QLatin1String("marginal"))
        return QColor(0xb0, 0x70, 0x00);
    if (verdict == QLatin1String("fail"))
        return QColor(0xc6, 0x28, 0x28);
    // Grey takes whatever is none of the three words above, "error" among them.
    return QColor(0x5b, 0x67, 0x70);
}

// Makes an empty, read-only table with one column per header. The parent owns it, so the caller
// keeps a plain pointer.
QTableWidget *MakeTable(QWidget *parent, const char *name, const QStringList &headers) {
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // The serial field keeps the focus for the next scan.
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMinimumHeight(kTableMinHeight);
    // A reading is read whole: its line wraps rather than ending in "...".
    table->setWordWrap(true);
    table->setTextElideMode(Qt::ElideNone);
    return table;
}

// True when no character is a control or format character. Empty text passes too, so both callers
// test for emptiness themselves; a space inside the text is allowed.
bool Printable(const QString &text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

} // namespace

StationView::StationView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StationView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    auto *top = new QGridLayout;
    auto *operatorLabel = new QLabel(QStringLiteral("Operator:"), this);
    operatorName = new QLineEdit(this);
    operatorName->setObjectName(QStringLiteral("StationOperator"));
    operatorName->setMaximumWidth(220);
    plan = new QLabel(this);
    plan->setObjectName(QStringLiteral("StationPlan"));
    auto *serialLabel = new QLabel(QStringLiteral("Serial:"), this);
    serial = new QLineEdit(this);
    serial->setObjectName(QStringLiteral("StationSerial"));
    serial->setPlaceholderText(QStringLiteral("scan the board, or type its serial and Enter"));
    QFont large = serial->font();
    large.setPixelSize(26);
    serial->setFont(large);
    auto *lotLabel = new QLabel(QStringLiteral("Lot:"), this);
    lot = new QLineEdit(this);
    lot->setObjectName(QStringLiteral("StationLot"));
    lot->setPlaceholderText(QStringLiteral("none"));
    lot->setMaximumWidth(160);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("StationNote"));
    note->hide();
    top->addWidget(operatorLabel, 0, 0);
    top->addWidget(operatorName, 0, 1);
    top->addWidget(plan, 0, 2);
    top->addWidget(lotLabel, 0, 3);
    top->addWidget(lot, 0, 4);
    top->addWidget(serialLabel, 1, 0);
    top->addWidget(serial, 1, 1, 1, 4);
    top->addWidget(note, 2, 1, 1, 4);
    top->setColumnStretch(2, 1);
    column->addLayout(top);

    verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("StationVerdict"));
    verdict->setAlignment(Qt::AlignCenter);
    // It gives up height before the tables do on a small screen or at a large scaling.
    verdict->setMinimumSize(1, kVerdictMinHeight);
    verdict->setMaximumHeight(kVerdictHeight);
    verdict->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    verdict->setWordWrap(true); // a plan's error, which stands there, may be long
    simulatedMark =
        new QLabel(QStringLiteral("SIMULATED BENCH \u2014 not a measured result"), this);
    simulatedMark->setObjectName(QStringLiteral("StationSimulated"));
    simulatedMark->setAlignment(Qt::AlignCenter);
    simulatedMark->setStyleSheet(QStringLiteral(
        "QLabel { background: #ffd600; color: #000000; font-weight: bold; font-size: 18px; "
        "border: 3px dashed #000000; border-radius: 6px; padding: 2px; }"));
    // Hidden until SetSimulated is told that the bench is simulated.
    simulatedMark->hide();
    column->addWidget(simulatedMark);
    column->addWidget(verdict, 1);
    detail = new QLabel(this);
    detail->setObjectName(QStringLiteral("StationDetail"));
    detail->setWordWrap(true);
    column->addWidget(detail);

    auto *tables = new QGridLayout;
    steps = MakeTable(this, "StationSteps",
                      {QStringLiteral("Step"), QStringLiteral("Attempt"), QStringLiteral("Verdict"),
                       QStringLiteral("Reading and limits")});
    lastUnits =
        MakeTable(this, "StationLastUnits",
                  {QStringLiteral("Serial"), QStringLiteral("Verdict"), QStringLiteral("Time")});
    // MakeTable stretches the last column. Here the verdict in the middle takes the spare width
    // instead, so the last column's stretch is turned off.
    lastUnits->horizontalHeader()->setSectionResizeMode(kUnitVerdict, QHeaderView::Stretch);
    lastUnits->horizontalHeader()->setStretchLastSection(false);
    tables->addWidget(new QLabel(QStringLiteral("Steps"), this), 0, 0);
    tables->addWidget(new QLabel(QStringLiteral("Last units"), this), 0, 1);
    tables->addWidget(steps, 1, 0);
    tables->addWidget(lastUnits, 1, 1);
    tables->setColumnStretch(0, 3);
    tables->setColumnStretch(1, 2);
    column->addLayout(tables, 2);

    connect(operatorName, &QLineEdit::returnPressed, this, &StationView::ConfirmOperator);
    connect(serial, &QLineEdit::returnPressed, this, &StationView::TakeScan);
    // Comes after the widgets are made, because ShowVerdict writes to the label and measures it.
    ShowVerdict(QStringLiteral("scan a board"), QStringLiteral("#eef0f2"),
                QStringLiteral("#5b6770"));
}

// Starts the naming of an operator: the suggestion is selected so that typing replaces it, and the
// serial field stays shut until ConfirmOperator accepts a name.
void StationView::AskOperator(const QString &suggested) {
    operatorName->setText(suggested);
    operatorName->setReadOnly(false);
    operatorName->selectAll();
    serial->setEnabled(false);
    Note(QStringLiteral("Your name, then Enter"));
    operatorName->setFocus();
}

void StationView::ConfirmOperator() {
    const QString name = operatorName->text().trimmed();
    if (name.isEmpty() || !Printable(name))
        return Note(QStringLiteral("Your name, in printable characters, then Enter"));
    // The accepted name is kept apart from the field, so text still being typed does not count as
    // the operator.
    operator_ = name;
    operatorName->setText(name);
    operatorName->setReadOnly(true);
    Note({});
    EnableScans();
}

// The one place where scans are opened: it needs both a confirmed operator and no refusal. The two
// can come in either order; a name confirmed while a plan is refused leaves the field shut until
// RefuseScans is called with an empty reason.
void StationView::EnableScans() {
    serial->setEnabled(!operator_.isEmpty() && refused_.isEmpty());
    if (serial->isEnabled())
        serial->setFocus();
}

void StationView::RefuseScans(const QString &why) {
    // Read before refused_ is overwritten, as it decides below whether a refusal is being lifted
    // or there was none.
    const bool wasRefused = !refused_.isEmpty();
    refused_ = why;
    EnableScans();
    if (!why.isEmpty())
        ShowVerdict(QStringLiteral("No scans: ") + why, QStringLiteral("#5b6770"),
                    QStringLiteral("#ffffff"));
    else if (wasRefused) // the last verdict otherwise stays until the next scan
        ShowVerdict(QStringLiteral("scan a board"), QStringLiteral("#eef0f2"),
                    QStringLiteral("#5b6770"));
}

// Call this before ShowTesting and ShowEnd: the flag also marks the unit's line in the list. The
// panel is fitted again because its border depends on the flag.
void StationView::SetSimulated(bool simulated) {
    simulated_ = simulated;
    simulatedMark->setVisible(simulated);
    FitVerdict();
}

// Replaces the whole step table. The command becomes the tooltip of the step's name; an empty
// command leaves the name itself as the tip.
void StationView::ShowPlan(const QString &title, const QList<QPair<QString, QString>> &planSteps) {
    plan->setText(title);
    steps->setRowCount(0);
    for (const auto &[name, command] : planSteps)
        SetStepCell(StepRow(name), kStepName, name, command);
}

void StationView::Note(const QString &text) {
    note->setText(text);
    // Room for the verdict while there is nothing to say.
    note->setVisible(!text.isEmpty());
}

void StationView::TakeScan() {
    const QString scanned = serial->text().trimmed();
    // Cleared before the checks, so that a refused scan does not run together with the next one.
    serial->clear();
    if (scanned.isEmpty())
        return;
    // A scanner's prefix or suffix, a stray Tab: such a serial would not be the board's.
    if (!Printable(scanned))
        return Note(QStringLiteral("Refused: a serial number is printable characters"));
    // The note goes before the signal: a receiver called directly may set a note of its own, such
    // as that a plan is already running, and clearing afterwards would wipe it.
    Note({});
    emit SerialScanned(scanned);
}

QString StationView::Lot() const {
    return lot->text().trimmed();
}

// Makes the panel ready for a new unit. The serial is stored because the scan field is already
// empty, and the old counts go so that a pass without a PlanEnded event cannot show the last
// unit's.
void StationView::ShowTesting(const QString &serialNumber) {
    serialUnderTest_ = serialNumber;
    counts_.clear();
    // The names stay and the other columns are emptied; ShowEnd reads an empty verdict as a step
    // that was not run.
    for (int row = 0; row < steps->rowCount(); ++row)
        for (int column = kStepAttempt; column < kStepColumns; ++column)
            SetStepCell(row, column, {});
    ShowVerdict(QStringLiteral("testing ") + serialNumber, QStringLiteral("#1565c0"),
                QStringLiteral("#ffffff"));
    detail->clear();
}

// Finds a step's row by its name, so further attempts return to the same line, and adds the row
// when there is none.
int StationView::StepRow(const QString &name, int number) {
    for (int row = 0; row < steps->rowCount(); ++row)
        if (steps->item(row, kStepName) && steps->item(row, kStepName)->text() == name)
            return row;
    // `number` counts from 1. With 4 rows, step 3 is inserted at index 2 and step 9 at index 4,
    // the end; without a positive number the row is appended.
    const int row = number > 0 ? std::min(number - 1, steps->rowCount()) : steps->rowCount();
    steps->insertRow(row);
    SetStepCell(row, kStepName, name);
    return row;
}

// Writes one cell, making its item on first use; the table then owns the item. An existing item
// keeps its colour, so callers that need one set it after this call. The row is resized because
// wrapped text may need more lines.
void StationView::SetStepCell(int row, int column, const QString &text, const QString &tip) {
    auto *item = steps->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        steps->setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(tip.isEmpty() ? text : tip);
    steps->resizeRowToContents(row);
}

// Sends an event to the part of the view it changes; kinds not named here are ignored. PlanEnded
// just stores its counts, since the big verdict waits for ShowEnd, when the process itself has
// ended.
void StationView::Show(const kestran::plan::PlanEvent &event) {
    if (const auto *begun = std::get_if<kestran::plan::StepAttemptBegan>(&event))
        ShowBegun(*begun);
    else if (const auto *judged = std::get_if<kestran::plan::StepJudged>(&event))
        ShowJudged(*judged);
    else if (const auto *group = std::get_if<kestran::plan::GroupRepeated>(&event))
        detail->setText(QStringLiteral("group %1: attempt %2 of %3 did not pass; again")
                            .arg(QString::fromStdString(group->group))
                            .arg(group->attempt)
                            .arg(group->attempts));
    else if (const auto *ended = std::get_if<kestran::plan::PlanEnded>(&event))
        counts_ = QString::fromStdString(kestran::plan::StepCountsText(ended->steps));
}

// Marks a step as running. A single attempt of one shows as "1", not "1 of 1".
void StationView::ShowBegun(const kestran::plan::StepAttemptBegan &begun) {
    const int row = StepRow(QString::fromStdString(begun.name), static_cast<int>(begun.step));
    // "2 of 3"; "4" where a group's tries run on.
    SetStepCell(row, kStepAttempt,
                begun.attempts && *begun.attempts > 1
                    ? QStringLiteral("%1 of %2").arg(begun.attempt).arg(*begun.attempts)
                    : QString::number(begun.attempt));
    SetStepCell(row, kStepVerdict, QStringLiteral("running"));
    steps->item(row, kStepVerdict)->setForeground(QColor(0x15, 0x65, 0xc0));
    // The reason from an earlier attempt would otherwise stand beside "running".
    SetStepCell(row, kStepWhy, {});
    steps->scrollToItem(steps->item(row, kStepName));
}

// Writes a step's verdict and reason. The verdict is stored as its word, which StepColour,
// FirstStepJudged and ShowEnd later compare, so a change of wording must be made in all of them.
void StationView::ShowJudged(const kestran::plan::StepJudged &judged) {
    const int row = StepRow(QString::fromStdString(judged.name), static_cast<int>(judged.step));
    const QString verdictName = QString::fromLatin1(kestran::plan::VerdictName(judged.verdict));
    SetStepCell(row, kStepVerdict, verdictName);
    steps->item(row, kStepVerdict)->setForeground(StepColour(verdictName));
    // "PER 0.0238 at 2440 MHz (PER at most 0.05, marginal above 0.03)"
    QString why = QString::fromStdString(judged.why);
    // With no reading, limits "PER at most 0.05" give "(PER at most 0.05)", without a leading
    // space.
    if (!judged.limits.empty())
        why += (why.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) +
               QString::fromStdString(judged.limits) + QLatin1Char(')');
    SetStepCell(row, kStepWhy, why);
}

// Searches from the top, so of two failed steps the upper one is named; -1 when no cell holds that
// word.
int StationView::FirstStepJudged(const QString &stepVerdict) const {
    for (int row = 0; row < steps->rowCount(); ++row) {
        const QTableWidgetItem *judged = steps->item(row, kStepVerdict);
        if (judged && judged->text() == stepVerdict)
            return row;
    }
    return -1;
}

// Gives "name: reason", or the name alone when there is no reason. Row -1 from FirstStepJudged
// gives empty text, and StepRow has set a name in each row it made.
QString StationView::StepReason(int row) const {
    if (row < 0)
        return {};
    const QTableWidgetItem *why = steps->item(row, kStepWhy);
    return steps->item(row, kStepName)->text() +
           (why && !why->text().isEmpty() ? QStringLiteral(": ") + why->text() : QString());
}

void StationView::ShowEnd(PlanVerdict ended, const QString &errors) {
    const Look look = LookOf(ended);
    const QString text = VerdictText(ended);
    ShowVerdict(text, QString::fromLatin1(look.background), QString::fromLatin1(look.foreground));
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    // The step that decided the verdict, in sight; the runner's words where the board has none.
    int decided = -1;
    // The runner's errors stand for the verdicts not handled below. The board's verdicts and a
    // bench error replace them, even with empty text when no step matches.
    QString why = errors;
    if (ended == PlanVerdict::Pass) {
        why = counts_;
    } else if (ended == PlanVerdict::Marginal || ended == PlanVerdict::Fail ||
               ended == PlanVerdict::BenchError) {
        decided = FirstStepJudged(ended == PlanVerdict::Marginal ? QStringLiteral("marginal")
                                  : ended == PlanVerdict::Fail   ? QStringLiteral("fail")
                                                                 : QStringLiteral("error"));
        why = StepReason(decided);
    }
    // A step the plan never came to says so.
    for (int row = 0; row < steps->rowCount(); ++row) {
        const QTableWidgetItem *judged = steps->item(row, kStepVerdict);
        // A step still "running" was begun but not judged, as when the plan is stopped midway, and
        // is shown as not run too.
        if (!judged || judged->text().isEmpty() || judged->text() == QLatin1String("running")) {
            SetStepCell(row, kStepVerdict, QStringLiteral("not run"));
            steps->item(row, kStepVerdict)->setForeground(QColor(0x5b, 0x67, 0x70));
        }
    }
    if (decided >= 0)
        steps->scrollToItem(steps->item(decided, kStepName));
    else
        steps->scrollToTop();
    detail->setText(serialUnderTest_ + QStringLiteral(" at ") + time +
                    (why.isEmpty() ? QString() : QStringLiteral(" — ") + why));

    // Newest first: the new unit goes in at row 0, and its three items must exist before the
    // verdict is coloured.
    lastUnits->insertRow(0);
    const QString cells[kUnitColumns] = {
        serialUnderTest_, simulated_ ? text + QStringLiteral(" (simulated)") : text, time};
    for (int column = 0; column < kUnitColumns; ++column) {
        auto *item = new QTableWidgetItem(cells[column]);
        item->setToolTip(cells[column]);
        lastUnits->setItem(0, column, item);
    }
    lastUnits->item(0, kUnitVerdict)->setForeground(QColor(QString::fromLatin1(look.inList)));
    // The 501st unit pushes out the bottom row, which is the oldest.
    if (lastUnits->rowCount() > kUnitsKept)
        lastUnits->setRowCount(kUnitsKept);
}

void StationView::ShowVerdict(const QString &text, const QString &background,
                              const QString &foreground) {
    verdict->setText(text);
    verdictColours_ = {background, foreground};
    FitVerdict();
}

// Picks the largest letters with which the text fits on one line, then writes the whole style anew
// from the stored colours.
void StationView::FitVerdict() {
    QFont font = verdict->font();
    // Bold as in the style sheet below, or the measured width would be less than the drawn one.
    font.setBold(true);
    const int room = verdict->width() - 24;
    int px = std::clamp(verdict->height() * 3 / 4, kVerdictMinPx, kVerdictMaxPx);
    // From 96 the sizes tried are 96, 94 and so on down to 20. If 20 is still too wide the loop
    // ends at 18 unmeasured, and the label's word wrap takes the rest.
    for (; px > kVerdictMinPx; px -= 2) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(verdict->text()) <= room)
            break;
    }
    // On the simulated bench the panel's edge is dashed, beside the mark above it.
    verdict->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; font-weight: bold; "
                       "font-size: %3px; border-radius: 6px; %4}")
            .arg(verdictColours_.first, verdictColours_.second)
            .arg(px)
            .arg(simulated_ ? QStringLiteral("border: 4px dashed #000000; ") : QString()));
}

// The letter size depends on the panel's width and height, so it is worked out again on each
// resize.
void StationView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    FitVerdict();
}

} // namespace kestran::app
