/*
 * Turns the window's arguments into a WindowCommandLine, then decides whether they call for
 * printed text instead of a window. Parsing never stops at an error: it keeps the first one and
 * reads on, so a later --help or --version is still seen.
 */
#include "app/CommandLine.h"

#include "platform/Version.h"

#include <QDir>

namespace kestran::app {

namespace {

constexpr char kHelp[] = R"(Usage: kestran [--config DIR] [--station PLAN]
       kestran --version | --help

Opens Kestran's window on the chip profiles in DIR (default: config beside kestran;
$XDG_CONFIG_HOME/kestran/config once installed, seeded from /usr/share/kestran).

  --config DIR    the profile folder, one .ini file per chip type
  --station PLAN  open in station mode: each board scanned runs the test plan PLAN
  --version       the version, then exit
  --help          this text, then exit

Qt's own options (-platform NAME, -style NAME, ...) are taken as well.
)";

} // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList &arguments) {
    WindowCommandLine line;
    const auto refuse = [&line](const QString &why) {
        // Later errors are dropped, so the message names the first wrong argument.
        if (line.error.isEmpty())
            line.error = why;
    };
    // "--name VALUE" or "--name=VALUE" at arguments[i], moving i past it; the value, made
    // absolute, goes to `path`.
    const auto pathOption = [&](qsizetype &i, const QString &name, const QString &what,
                                QString &path) {
        const QString &word = arguments[i];
        std::optional<QString> value;
        if (word.startsWith(name + u'='))
            value = word.mid(name.size() + 1);
        else if (word != name)
            return false;
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        // Catches both an option that is the last word and an empty value, as in "--config=".
        if (!value || value->isEmpty())
            refuse(QStringLiteral("%1 needs a %2").arg(name, what));
        else
            path = QDir::cleanPath(QDir::current().absoluteFilePath(*value));
        // True even when the value was missing: the word was recognised, and must not go on to be
        // tried as another option or refused as unknown.
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (word == QLatin1String("--version")) {
            line.version = true;
        } else if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            line.help = true;
        } else if (!pathOption(i, QStringLiteral("--config"), QStringLiteral("folder"),
                               line.profileFolder) &&
                   !pathOption(i, QStringLiteral("--station"), QStringLiteral("test plan"),
                               line.stationPlan)) {
            refuse(QStringLiteral("unknown argument '%1'").arg(word));
        }
    }
    return line;
}

std::optional<int> AnswerInsteadOfWindow(const WindowCommandLine &commandLine,
                                         OtherArguments others, std::ostream &out,
                                         std::ostream &err) {
    // Help comes first, then the version, then errors, so "--help" with a wrong argument beside it
    // prints the help and returns 0.
    if (commandLine.help) {
        out << kHelp;
        return 0;
    }
    if (commandLine.version) {
        out << "kestran " << kestran::platform::Version() << '\n';
        return 0;
    }
    // With Ignore an error is passed over here, because the word may be one of Qt's own options.
    if (others == OtherArguments::Refuse && !commandLine.error.isEmpty()) {
        err << "kestran: " << commandLine.error.toStdString() << "\nTry 'kestran --help'.\n";
        return 2;
    }
    return std::nullopt;
}

} // namespace kestran::app
