#pragma once
// The status bar's account of the bench: the command running and how many wait behind it,
// and the PER run with its cycle, which its Stop ends from whatever page is in front.

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

class RunStatus final : public QWidget {
public:
    explicit RunStatus(QWidget *parent = nullptr);

    // `running`: the command on the bench now, empty for none; `waiting`: commands queued
    // behind it. `perCycle`: the PER run's cycle, 0 before its first, none when no run is on.
    void Show(const QString &running, int waiting, std::optional<int> perCycle);

    QString Text() const;
    QPushButton &StopButton() const { return *stop_; }

private:
    QLabel *text_;
    QPushButton *stop_;
};
