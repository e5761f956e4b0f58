/*
 * Turns the argument list into a WindowCommandLine and then decides whether that calls for printed
 * output or for the window. Parsing prints nothing and does not stop at a bad word; it records the
 * first error and reads on, so a later --help still counts. AnswerInsteadOfWindow ranks the
 * outcome: help, then version, then the error if the caller wants errors refused.
 */
#include "app/CommandLine.h"

#include "platform/Version.h"

#include <QDir>

namespace {

constexpr char kHelp[] = R"(Usage: kestran [--config DIR]
       kestran --version | --help

Opens Kestran's window on the chip profiles in DIR (default: config beside kestran).

  --config DIR  the profile folder, one .ini file per chip type
  --version     the version, then exit
  --help        this text, then exit

Qt's own options (-platform NAME, -style NAME, ...) are taken as well.
)";

} // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList &arguments) {
    WindowCommandLine line;
    const auto refuse = [&line](const QString &why) {
        if (line.error.isEmpty())
            line.error = why;
    };
    const QString configOption = QStringLiteral("--config");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        std::optional<QString> folder;
        if (word == QLatin1String("--version")) {
            line.version = true;
        } else if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            line.help = true;
        } else if (word.startsWith(configOption + u'=')) {
            // "--config=" yields an empty folder that is still set, which the check below refuses.
            folder = word.mid(configOption.size() + 1);
        } else if (word == configOption) {
            // The next word is taken as the folder whatever it looks like, and the increment keeps
            // the loop from judging it again as an argument.
            if (i + 1 < arguments.size())
                folder = arguments[++i];
            else
                refuse(QStringLiteral("--config needs a folder"));
        } else {
            refuse(QStringLiteral("unknown argument '%1'").arg(word));
        }
        if (folder && folder->isEmpty())
            refuse(QStringLiteral("--config needs a folder"));
        else if (folder)
            line.profileFolder = QDir::cleanPath(QDir::current().absoluteFilePath(*folder));
    }
    return line;
}

std::optional<int> AnswerInsteadOfWindow(const WindowCommandLine &commandLine,
                                         OtherArguments others, std::ostream &out,
                                         std::ostream &err) {
    if (commandLine.help) {
        out << kHelp;
        return 0;
    }
    if (commandLine.version) {
        out << "kestran " << kestran::platform::Version() << '\n';
        return 0;
    }
    // With Ignore an error is passed over and the window may open; the same arguments can be
    // judged again with Refuse.
    if (others == OtherArguments::Refuse && !commandLine.error.isEmpty()) {
        err << "kestran: " << commandLine.error.toStdString() << "\nTry 'kestran --help'.\n";
        return 2;
    }
    return std::nullopt;
}
