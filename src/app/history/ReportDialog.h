#pragma once
// Results > Report...: asks for the period and the filters of a report, as kestran-cli's
// report command takes them.

#include "results/report/ReportFile.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>

namespace kestran::app {

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(QWidget *parent = nullptr);

    // What the fields ask for, the page naming each as the command's option; no file yet.
    results::ReportRequest Request() const;

    QCheckBox *sinceOn;
    QDateEdit *since;
    QCheckBox *untilOn;
    QDateEdit *until; // to the end of that day
    QLineEdit *planFile;
    QLineEdit *station;
    QLineEdit *serial;
    QLineEdit *lot;
};

} // namespace kestran::app
