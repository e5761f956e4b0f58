/*
 * Lays out the optional conditions of a report as a form and turns them into a ReportRequest. A
 * condition counts only when it is given: a date by its ticked box, a text by not being blank.
 * Request() notes each one twice, as the option the report names and as the filter value, and the
 * two may differ. It only reads the fields, so calling it again gives the same request while they
 * are unchanged.
 */
#include "app/history/ReportDialog.h"

#include "campaign/WallClock.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include <filesystem>

namespace kestran::app {

namespace {

// Starts disabled to match its unticked box; the box's toggled signal enables it later.
QDateEdit *DateField(QWidget *parent) {
    auto *field = new QDateEdit(QDate::currentDate(), parent);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    field->setEnabled(false);
    return field;
}

QLineEdit *TextField(QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(QStringLiteral("any"));
    return field;
}

// The stored time at which `date` begins, UTC.
std::string StartOf(const QDate &date) {
    // The day is cut in UTC, so the computer's time zone does not move the bounds.
    const qint64 ms = date.startOfDay(Qt::UTC).toMSecsSinceEpoch();
    return campaign::IsoTime(campaign::WallTime{} + std::chrono::milliseconds(ms));
}

} // namespace

ReportDialog::ReportDialog(QWidget *parent)
    : QDialog(parent), sinceOn(new QCheckBox(QStringLiteral("From"), this)), since(DateField(this)),
      untilOn(new QCheckBox(QStringLiteral("Until"), this)), until(DateField(this)),
      planFile(TextField(this)), station(TextField(this)), serial(TextField(this)),
      lot(TextField(this)) {
    setWindowTitle(QStringLiteral("Report"));
    auto *form = new QFormLayout(this);
    form->addRow(sinceOn, since);
    form->addRow(untilOn, until);
    form->addRow(QStringLiteral("Plan file"), planFile);
    form->addRow(QStringLiteral("Station"), station);
    form->addRow(QStringLiteral("Serial"), serial);
    form->addRow(QStringLiteral("Lot"), lot);
    connect(sinceOn, &QCheckBox::toggled, since, &QWidget::setEnabled);
    connect(untilOn, &QCheckBox::toggled, until, &QWidget::setEnabled);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Write report..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

results::ReportRequest ReportDialog::Request() const {
    results::ReportRequest request;
    // Notes the option with its value and returns the same text, so a caller can set the filter
    // from it in one step.
    const auto given = [&](const char *option, const QString &value) {
        request.given.emplace_back(option, value.toStdString());
        return value.toStdString();
    };
    if (sinceOn->isChecked()) {
        given("--since", since->date().toString(Qt::ISODate));
        request.filter.since = StartOf(since->date());
    }
    if (untilOn->isChecked()) {
        given("--until", until->date().toString(Qt::ISODate));
        // The day chosen is included: with 2024-03-05 picked, the option reads 2024-03-05 but the
        // filter's bound is the start of 2024-03-06.
        request.filter.until = StartOf(until->date().addDays(1));
    }
    // A blank field or one of spaces leaves the condition unset, which is not the same as an empty
    // string to match.
    const auto text = [&](const char *option, const QLineEdit *field,
                          std::optional<std::string> &condition) {
        if (!field->text().trimmed().isEmpty())
            condition = given(option, field->text().trimmed());
    };
    text("--plan", planFile, request.filter.planFile);
    // The filter takes the bare file name, while the option keeps the path as typed:
    // "plans/final.json" filters on "final.json".
    if (request.filter.planFile)
        request.filter.planFile =
            std::filesystem::path(*request.filter.planFile).filename().string();
    text("--station", station, request.filter.station);
    text("--serial", serial, request.filter.serial);
    text("--lot", lot, request.filter.lot);
    return request;
}

} // namespace kestran::app
