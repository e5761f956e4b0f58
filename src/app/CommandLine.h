#pragma once
// The window's own arguments: --config DIR (the profile folder; by default config beside
// the executable), --station PLAN (open in station mode on that test plan), --version and
// --help.

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

namespace kestran::app {

struct WindowCommandLine {
    QString profileFolder{}; // absolute; empty: config beside the executable
    QString stationPlan{};   // absolute; empty: the engineering pages
    bool version = false;
    bool help = false;
    QString error{}; // the first argument that is not the window's, said in a line
};

// `arguments` without the program's name. A relative DIR or PLAN is taken from the current
// folder now, before start-up makes the executable's folder current.
WindowCommandLine ParseWindowCommandLine(const QStringList &arguments);

// Before QApplication has taken Qt's options (-platform NAME, ...) out, they still stand
// among the arguments and must not count as errors.
enum class OtherArguments { Ignore, Refuse };

// Prints what the arguments ask for instead of a window (the version, the help, a usage
// error) and returns the exit status; nothing when the window is to open.
std::optional<int> AnswerInsteadOfWindow(const WindowCommandLine &commandLine,
                                         OtherArguments others, std::ostream &out,
                                         std::ostream &err);

} // namespace kestran::app
