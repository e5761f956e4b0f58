/*
 * Reads a file of steps and plays them on the window from a timer in the window's own event loop.
 * Each poll takes steps in order until one leaves a condition in waitingFor_ that does not hold
 * yet; later polls test it again. A step that fails goes through Fail to End, which drops the
 * remaining steps and asks the application to exit.
 */
#include "app/ClickScript.h"

#include "app/charts/ChartSaving.h"
#include "app/charts/PerChart.h"
#include "app/widgets/LogView.h"
#include "app/window/Unit1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextStream>
#include <QTimer>

#include <functional>
#include <iostream>

namespace kestran::app {

namespace {

constexpr int kPollMs = 20;

class ClickScript final : public QObject {
public:
    ClickScript(QStringList steps, TForm1 &form)
        : QObject(&form), steps_(std::move(steps)), form_(form) {
        connect(&poll_, &QTimer::timeout, this, &ClickScript::Go);
        poll_.start(kPollMs);
    }

private:
    // Takes the steps whose turn it is; a step that waits is looked at again at the next poll.
    void Go() {
        while (!waitingFor_ || waitingFor_()) {
            // Cleared before the next step is taken, since that step may set a wait of its own.
            waitingFor_ = nullptr;
            if (next_ == steps_.size()) {
                poll_.stop();
                return;
            }
            // The index moves on before the step runs, so that End, called from within Take, can
            // set it to the end and have it stay there.
            Take(steps_[next_++].trimmed());
        }
    }

    void Take(const QString &step) {
        // Fields are split at single spaces: "type Edit1 two words" gives the verb "type", the
        // name "Edit1" and, from field 2 on, the text "two words".
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString name = step.section(QLatin1Char(' '), 1, 1);
        if (verb.isEmpty() || verb.startsWith(QLatin1Char('#')))
            return;
        if (verb == QLatin1String("click")) {
            if (auto *button = Find<QAbstractButton>(name)) {
                button->click();
                // Looked at as soon as Take returns: a click that leaves the bench idle lets the
                // next step follow in the same poll.
                waitingFor_ = [this] { return !form_.BenchBusy(); };
            }
        } else if (verb == QLatin1String("type")) {
            if (auto *edit = Find<QLineEdit>(name))
                edit->setText(step.section(QLatin1Char(' '), 2));
        } else if (verb == QLatin1String("trigger")) {
            if (auto *action = Find<QAction>(name))
                action->trigger();
        } else if (verb == QLatin1String("cycles")) {
            const qsizetype cycles = name.toInt();
            waitingFor_ = [this, cycles] { return form_.perChart->PerPoints().size() >= cycles; };
        } else if (verb == QLatin1String("save-chart")) {
            // Everything after the verb is the path, so it may contain spaces.
            const QString path = step.section(QLatin1Char(' '), 1);
            if (!SaveChartPng(*form_.perChart, path, form_.Saving()))
                Fail(QStringLiteral("cannot save the chart to '%1'").arg(path));
        } else if (verb == QLatin1String("grab")) {
            const QString path = step.section(QLatin1Char(' '), 1);
            if (!form_.grab().save(path, "PNG"))
                Fail(QStringLiteral("cannot save the window's picture to '%1'").arg(path));
        } else if (verb == QLatin1String("report")) {
            Report(step.section(QLatin1Char(' '), 1));
        } else if (verb == QLatin1String("quit")) {
            End(0);
        } else {
            Fail(QStringLiteral("no step '%1'").arg(step));
        }
    }

    template <typename Control> Control *Find(const QString &name) {
        // Type and object name must both match. On null the script has already been ended, and the
        // caller only has to skip its action.
        auto *control = form_.findChild<Control *>(name);
        if (control == nullptr)
            Fail(QStringLiteral("no control '%1' of that kind").arg(name));
        return control;
    }

    void Report(const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return Fail(QStringLiteral("cannot write '%1'").arg(path));
        QTextStream out(&file);
        QStringList status;
        // Empty labels are left out: texts "a", "" and "b" give "status: a | b".
        for (const QLabel *label : form_.statusBar()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                status << label->text();
        out << "status: " << status.join(QStringLiteral(" | ")) << '\n';
        for (const auto &[page, memo] : {std::pair{"RF", form_.Memo1}, std::pair{"PM", form_.Memo2},
                                         std::pair{"PER", form_.Memo3}})
            for (const QString &line : memo->toPlainText().split(QLatin1Char('\n')))
                out << page << ": " << line << '\n';
    }

    void Fail(const QString &why) {
        std::cerr << "kestran: click script: " << why.toStdString() << std::endl;
        End(kClickScriptFailed);
    }

    // No step after this one.
    void End(int status) {
        // exit() only asks the event loop to return, and Go's loop is still running. With the
        // index at the end and no wait left, Go stops the timer and takes nothing more.
        next_ = steps_.size();
        waitingFor_ = nullptr;
        QCoreApplication::exit(status);
    }

    QStringList steps_;
    TForm1 &form_;
    QTimer poll_;
    qsizetype next_ = 0;
    // Empty when no step is being waited for.
    std::function<bool()> waitingFor_;
};

} // namespace

bool RunClickScript(const QString &path, TForm1 &form) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::cerr << "kestran: click script: cannot read '" << path.toStdString() << "'"
                  << std::endl;
        return false;
    }
    // Owned by the form and deleted with it. No step has run when this returns; the first is taken
    // at the first timer poll.
    new ClickScript(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')), form);
    return true;
}

} // namespace kestran::app
