/*
 * Builds a grid of label and value widgets once, then only rewrites, shows or hides them as the
 * figures change. The constructor sizes the grid from the fullest set of fields, and Show fills it
 * from the front in the order SummaryFields gives. Shown and Boards read the text back from the
 * widgets themselves, so they tell what the panel holds now.
 */
#include "app/charts/PerSummaryPanel.h"

#include "app/QtText.h"

#include <QGridLayout>
#include <QLabel>

namespace kestran::app {

namespace campaign = kestran::campaign;

namespace {

// Four rows of two figures: the longest labels and values fit half the chart's width.
constexpr int kFiguresPerRow = 2;

} // namespace

PerSummaryPanel::PerSummaryPanel(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    boards_ = new QLabel(this);
    boards_->setObjectName(QStringLiteral("PerBoards"));
    boards_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(boards_, 0, 0, 1, 2 * kFiguresPerRow, Qt::AlignLeft);
    // Room for every field there can be: cycles without a count only show when there are.
    campaign::PerSummary fullest;
    fullest.cyclesWithoutCount = 1;
    const auto fields = campaign::SummaryFields(fullest, std::nullopt, '.');
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        auto *label = new QLabel(this);
        auto *value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Row 0 belongs to the boards' line, so figures start at row 1. Figure 3 goes to row 1 + 3
        // / 2 = 2, its label in column 2 * (3 % 2) = 2 and its value in column 3.
        const int row = 1 + i / kFiguresPerRow;
        const int column = 2 * (i % kFiguresPerRow);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(value, row, column + 1, Qt::AlignLeft);
        labels_ << label;
        values_ << value;
    }
    // An empty summary hides the places that only a fuller one needs.
    Show({}, '.');
}

void PerSummaryPanel::Show(const campaign::PerSummary &summary, char decimalSeparator) {
    const auto fields = campaign::SummaryFields(summary, std::nullopt, decimalSeparator);
    // The loop runs over the widgets, not the fields, so that places left over from a longer
    // summary are hidden.
    for (int i = 0; i < values_.size(); ++i) {
        const bool shown = i < static_cast<int>(fields.size());
        labels_[i]->setVisible(shown);
        values_[i]->setVisible(shown);
        if (!shown)
            continue;
        labels_[i]->setText(ToQString(fields[i].label) + QLatin1Char(':'));
        values_[i]->setText(ToQString(fields[i].value));
    }
}

void PerSummaryPanel::ShowBoards(const QString &setting) {
    boards_->setText(QStringLiteral("Boards: ") + setting);
}

QString PerSummaryPanel::Boards() const {
    return boards_->text();
}

QStringList PerSummaryPanel::Shown() const {
    QStringList shown;
    // isHidden tells of the setVisible calls made in Show, whereas isVisible would also be false
    // while the window itself is not on screen.
    for (int i = 0; i < values_.size(); ++i)
        if (!values_[i]->isHidden())
            shown << labels_[i]->text() + QLatin1Char(' ') + values_[i]->text();
    return shown;
}

} // namespace kestran::app
