#pragma once
// The status bar's account of the bench: the command running and the clicks waiting behind
// it, the PER run with its cycle and the PER sweep with its point, and one Stop that ends them
// all, from whatever page is in front.

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace kestran::app {

class RunStatus final : public QWidget {
public:
    struct State {
        QString running{};     // the command on the bench now, empty for none
        QStringList waiting{}; // the commands queued behind it, in order
        // The PER run's cycle, 0 before its first; none when no run is on.
        std::optional<int> perCycle = std::nullopt;
        QString sweep{}; // how far the PER sweep is; empty when none runs
    };

    explicit RunStatus(QWidget *parent = nullptr);

    void Show(const State &state);

    QString Text() const;
    QPushButton &StopButton() const { return *stop_; }

private:
    QLabel *text_;
    QPushButton *stop_;
};

} // namespace kestran::app
