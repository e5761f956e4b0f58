/*
 * Turns a ChipIni into the text of a profile file, reads back what the window shows, and builds
 * the window a test drives. A test writes its profile under base and sets makeBackend,
 * commandClock or records before calling Open, which makes the station and the window options from
 * them. From then on a click, a list choice or a timer timeout ends with a wait for the bench
 * thread, unless waitForBench is off. Messages, questions and suggested save paths collect in the
 * fixture's lists instead of in dialogs.
 */
#include "FormFixture.h"

#include "support/QtTestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace {

void WriteList(std::ostringstream &out, const char *section,
               const std::vector<std::string> &names) {
    if (names.empty())
        return;
    out << "[" << section << "]\ncnt=" << names.size() << "\n";
    for (size_t n = 0; n < names.size(); ++n)
        out << "name" << n << "=" << names[n] << "\n";
}

} // namespace

// The [common], [PA], [pm] and [per] sections are written for every chip, a false flag as 0; only
// power_lever and rf_mode vanish when their lists are empty.
std::string IniText(const ChipIni &chip) {
    std::ostringstream out;
    out << "[common]\nGPIO_CNT=" << chip.pins.size() << "\nswire_laddr=" << chip.swireLaddr << "\n";
    out << "[PA]\nEnable=" << (chip.pa ? 1 : 0) << "\npa_pin=" << chip.paPin << "\n";
    for (size_t n = 0; n < chip.pins.size(); ++n) {
        // Bits run from 0 to 7 and start over, so pin 9 gets bit 1 of the same four registers as
        // pin 1.
        const size_t bit = n % 8;
        out << "[ITEM" << n << "]\nname=" << chip.pins[n] << "\ngpio=800586[" << bit
            << "]\noen=800582[" << bit << "]\nie=800581[" << bit << "]\noutput=800583[" << bit
            << "]\n";
    }
    WriteList(out, "power_lever", chip.powers);
    WriteList(out, "rf_mode", chip.modes);
    out << "[pm]\npage_enable=" << (chip.pmPage ? 1 : 0) << "\n";
    for (size_t k = 0; k < chip.pmButtons.size(); ++k)
        out << "button" << k << "_name=" << chip.pmButtons[k].first << "\nbutton" << k
            << "_enable=" << (chip.pmButtons[k].second ? 1 : 0) << "\n";
    // No new section starts here, so the count and the names belong to [pm].
    out << "wake_up_io_cnt=" << chip.wakeUps.size() << "\n";
    for (size_t n = 0; n < chip.wakeUps.size(); ++n)
        out << "name" << n << "=" << chip.wakeUps[n] << "\n";
    out << "[per]\nper_enable=" << (chip.perPage ? 1 : 0) << "\n";
    return out.str();
}

QStringList MemoLines(const LogView &memo) {
    const QString text = memo.toPlainText();
    // Splitting an empty string would give one empty line, not none.
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
}

std::vector<int> SettledCounts(const QStringList &lines) {
    const QString countLabel = QStringLiteral("@ the number of received packets:");
    std::vector<int> counts;
    // A count line that is the last one, or has another line below it, is not settled yet and is
    // skipped.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(countLabel) && lines[i + 1].startsWith("@ PER:"))
            counts.push_back(lines[i].mid(countLabel.size()).toInt());
    return counts;
}

QAction *FindAction(const QWidget &widget, const QString &text) {
    for (QAction *action : widget.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ListItems(const QComboBox &list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

void Choose(QComboBox &list, int index) {
    list.setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // reach its handlers.
    emit list.activated(index);
}

FormFixture::FormFixture() {
    EXPECT_TRUE(base.isValid());
}

void FormFixture::MakeEmptyConfigFolder() {
    ASSERT_TRUE(QDir(base.path()).mkpath("config"));
}

void FormFixture::WriteProfile(const std::string &fileName, const std::string &text) {
    MakeEmptyConfigFolder();
    QFile file(QDir(base.path()).filePath("config/" + QString::fromStdString(fileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

TForm1 &FormFixture::Open(const QString &profileFolder) {
    // The old window goes first, because it was built on the station replaced next.
    form.reset();
    station = std::make_unique<kestran::station::Station>(
        makeBackend ? makeBackend()
                    : kestran::station::Backend::Borrow(bench, *commandClock, &bench));
    FormOptions options{*station,
                        base.path(),
                        [this](const QString &text) { messages << text; },
                        profileFolder,
                        [this](const QString &, const QString &suggested, const QString &) {
                            // The suggestion is recorded even when the dialog is then cancelled.
                            saveSuggestions << suggested;
                            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
                        },
                        &wallClock};
    options.records = records;
    // The answer is read when the question comes, so a test can change it after Open.
    options.confirm = [this](const QString &question) {
        questions << question;
        return answer;
    };
    form = std::make_unique<TForm1>(options);
    form->WaitForBench(); // start-up's chip goes onto the bench too

    // Connected after the window's own handlers, so these run once the work is queued.
    TForm1 *window = form.get();
    // The flag is looked up at each signal, so a test can switch the waiting off and on while the
    // window is open.
    const auto wait = [this, window] {
        if (waitForBench)
            window->WaitForBench();
    };
    // Only the buttons that exist now are connected; one created later would not wait.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        QObject::connect(button, &QAbstractButton::clicked, window, wait);
        QObject::connect(button, &QAbstractButton::toggled, window, wait);
    }
    for (QComboBox *list : window->findChildren<QComboBox *>())
        QObject::connect(list, &QComboBox::activated, window, wait);
    for (QTimer *timer : {window->Timer1, window->Timer2})
        QObject::connect(timer, &QTimer::timeout, window, wait);
    return *form;
}
