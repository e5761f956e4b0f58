/*
 * Fills the main window from the chip profiles and keeps its controls in step with the chosen one.
 * The constructor builds the widgets and then runs StartUp, which scans the profile folder and
 * shows the first profile; ComboBox7Change later does the same work for another choice. Both go
 * through the same fill helpers, which mostly append, so the lists have to be cleared first. The
 * index of ComboBox7 selects the profile that ContextFor hands to a command, together with the
 * mailbox set for that profile.
 */
#include "app/Unit1.h"

#include "app/LogView.h"

#include "app/QtText.h"
#include "link/SwbSp.h"
#include "profiles/ProfileFolder.h"
#include "profiles/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>

namespace profiles = kestran::profiles;

namespace {

// The first `count` names of a fixed table, never more than it holds.
template <size_t N>
void AppendNames(QComboBox *list, const std::array<std::string, N> &names, int32_t count) {
    // With a table of 8 names, a count of 12 adds 8 and a count of -1 adds none.
    const int n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(N));
    for (int i = 0; i < n; ++i)
        list->addItem(ToQString(names[static_cast<size_t>(i)]));
}

} // namespace

// Looks up the text on show rather than the current index, since the two can differ in an editable
// box. Gives -1 when no item has exactly this text, and the first match when several do.
int ShownItemIndex(const QComboBox &list) {
    return list.findText(list.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

TForm1::TForm1(const FormOptions &options, QWidget *parent)
    : QMainWindow(parent), adapter_(options.adapter), clock_(options.clock),
      backendName_(options.backendName), showMessage_(options.showMessage),
      chipSelected_(options.chipSelected),
      profileTable_(std::make_unique<profiles::ProfileTable>()) {
    // Set before StartUp, which may already have a message to show.
    if (!showMessage_) {
        showMessage_ = [this](const QString &text) {
            QMessageBox::information(this, QCoreApplication::applicationName(), text);
        };
    }
    BuildDesign();
    ConnectHandlers();
    statusBar()->setSizeGripEnabled(false);
    profileCount_ = new QLabel(QStringLiteral("No profile folder"));
    profileCount_->setObjectName(QStringLiteral("ProfileCount"));
    for (QLabel *status : {new QLabel(backendName_), profileCount_}) {
        status->setContentsMargins(6, 0, 6, 0);
        statusBar()->addPermanentWidget(status);
    }
    // Without options, the base folder is the program's own and the profiles are looked for in
    // "config" below it.
    const QString baseFolder =
        options.baseFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.baseFolder;
    StartUp(baseFolder, options.profileFolder.isEmpty()
                            ? QDir(baseFolder).filePath(QStringLiteral("config"))
                            : options.profileFolder);
}

TForm1::~TForm1() = default;

void TForm1::StartUp(const QString &baseFolder, const QString &profileFolder) {
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    for (LogView *memo : {Memo1, Memo2, Memo3})
        memo->clear();
    for (QComboBox *list : {ComboBox2, ComboBox3, ComboBox9, ComboBox10})
        list->clear();
    CheckBox1->setChecked(false);

    // Comes before the folder check, so a relative profileFolder is resolved against baseFolder.
    QDir::setCurrent(baseFolder);
    // Without the folder the start ends here: the lists stay empty, chipSelected_ is not called
    // and the RF page keeps the layout it was built with.
    if (!QFileInfo(profileFolder).isDir()) {
        ShowMessage(QStringLiteral(" Don't find config folder !Please Check Path!"));
        return;
    }
    ScanProfiles(profileFolder);

    const profiles::CHIP_S &first = profileTable_->front();
    FillPinNames(first);
    FillSettingLists(first);
    AppendNames(ComboBox8, first.wake_up_io_names, first.wake_up_io_cnt);
    SelectFirstItems();
    // ContextFor passes mailbox_ to the commands, so it has to follow the profile's swire_laddr
    // whenever the profile changes.
    profiles::SelectMailboxFamily(mailbox_, first.swire_laddr);
    if (chipSelected_)
        chipSelected_(first);
    ShowProfilePages(first);

    ComboBox8->setCurrentIndex(0);
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(false);

    ApplyRfPageLayout();
    PageControl1->setCurrentWidget(RF);
    ComboBox7->setCurrentIndex(0);
    ComboBox7->setEnabled(true);
    for (QWidget *control : {static_cast<QWidget *>(ComboBox5), static_cast<QWidget *>(ComboBox6),
                             static_cast<QWidget *>(Button2)})
        control->setEnabled(false);
}

// Reads the folder into profileTable_ and lists the file names in ComboBox7. SelectedProfile looks
// the table up by that box's index, so the names must stay in the scan's order: sorting the box
// would pair names with other profiles. The scan's notes go to the status bar as one message,
// joined by "; ".
void TForm1::ScanProfiles(const QString &profileFolder) {
    const profiles::ScanResult scan = profiles::ScanProfileFolder(
        std::filesystem::path(profileFolder.toStdWString()), *profileTable_);
    for (const std::string &name : scan.fileNames)
        ComboBox7->addItem(ToQString(name));
    const qsizetype count = ComboBox7->count();
    profileCount_->setText(count == 1 ? QStringLiteral("1 profile")
                                      : QStringLiteral("%1 profiles").arg(count));
    QStringList notes;
    for (const std::string &note : scan.notes)
        notes << ToQString(note);
    if (!notes.isEmpty())
        statusBar()->showMessage(notes.join(QStringLiteral("; ")));
}

// Offers every pin in both lists, unlike FillPaPins. GPIO_CNT comes from the profile, so it is
// held between 0 and kMaxPins before it indexes the pins.
void TForm1::FillPinNames(const profiles::CHIP_S &profile) {
    const int count = std::clamp<int32_t>(profile.GPIO_CNT, 0, profiles::kMaxPins);
    for (int n = 0; n < count; ++n) {
        const QString name = ToQString(profile.pins[static_cast<size_t>(n)].name);
        ComboBox5->addItem(name);
        ComboBox6->addItem(name);
    }
}

// The PA pins the firmware drives: TX from every name, RX from every name but TX's.
void TForm1::FillPaPins(const profiles::CHIP_S &profile) {
    for (const std::string &name :
         profiles::ExpandPinList(profiles::Value(profile.pa_pin).Split(",")))
        ComboBox5->addItem(ToQString(name));
    // The TX pin must be chosen before the loop, which leaves the current item out of the RX list.
    // With pins A, B and C, TX stands on A and RX offers B and C.
    ComboBox5->setCurrentIndex(0);
    for (int i = 0; i < ComboBox5->count(); ++i)
        if (i != ComboBox5->currentIndex())
            ComboBox6->addItem(ComboBox5->itemText(i));
}

// Power levels and RF modes each fill two boxes. ComboBox9 and ComboBox10 belong to the PER page,
// whose handlers send the item's index along with its name, so the items must keep the order of
// the profile's tables.
void TForm1::FillSettingLists(const profiles::CHIP_S &profile) {
    for (QComboBox *list : {ComboBox2, ComboBox9})
        AppendNames(list, profile.power_levels.name, profile.power_levels.cnt);
    for (QComboBox *list : {ComboBox3, ComboBox10})
        AppendNames(list, profile.rf_modes.name, profile.rf_modes.cnt);
}

void TForm1::SelectFirstItems() {
    // An empty list gets -1, which is no selection.
    for (QComboBox *list : {ComboBox5, ComboBox6, ComboBox2, ComboBox3, ComboBox9, ComboBox10})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

// The tabs are hidden, not removed, so indexOf still finds them when a later profile shows them
// again.
void TForm1::ShowProfilePages(const profiles::CHIP_S &profile) {
    PageControl1->setTabVisible(PageControl1->indexOf(PM), profile.page_enable);
    PageControl1->setTabVisible(PageControl1->indexOf(PER), profile.per_enable);
    QPushButton *const buttons[] = {Button4, Button5, Button6};
    // The buttons pair with pm_buttons by position: Button4 takes entry 0, Button6 entry 2.
    for (size_t k = 0; k < std::size(buttons); ++k) {
        const profiles::BUTTON_SHOW_S &entry = profile.pm_buttons[k];
        buttons[k]->setText(ToQString(entry.name));
        buttons[k]->setVisible(entry.enable);
        buttons[k]->setEnabled(entry.enable);
    }
}

// Clears its own list, because ComboBox7Change does not clear ComboBox8 with the others.
void TForm1::FillWakeUpIos(const profiles::CHIP_S &profile) {
    ComboBox8->clear();
    ComboBox8->clearEditText();
    AppendNames(ComboBox8, profile.wake_up_io_names, profile.wake_up_io_cnt);
    ComboBox8->setCurrentIndex(ComboBox8->count() > 0 ? 0 : -1);
}

// The RF page of this release: TX bursts and the count/RSSI reads are withdrawn, and the
// RX test takes the TX panel's place.
void TForm1::ApplyRfPageLayout() {
    for (QWidget *control : std::initializer_list<QWidget *>{Button1, BitBtn4, BitBtn5, BitBtn6,
                                                             BitBtn7, ComboBox4, Label6, Panel3})
        control->hide();
    setWindowTitle(QStringLiteral("KESTRAN_v2.1"));
    for (QWidget *control : std::initializer_list<QWidget *>{BitBtn3, Panel4, Label7, Label5,
                                                             Panel2, BitBtn1, BitBtn2, CheckBox2})
        control->show();
    // Panel3 is hidden by now but keeps its geometry, so its y still tells where the TX panel
    // stood. At y 200, Panel4 goes to 200 and its label to 175.
    const int top = Panel3->y();
    Panel4->setGeometry(Panel4->x(), top, Panel4->width(), 80);
    Label7->move(Label7->x(), top - 25);
}

const profiles::CHIP_S &TForm1::SelectedProfile() const {
    return profiles::SelectedProfile(*profileTable_, ComboBox7->currentIndex());
}

// Built anew for each command, so that it carries the profile and mailbox in force at that moment.
kestran::link::CommandContext TForm1::ContextFor(kestran::log::LogSink &pageLog) const {
    return {{adapter_, clock_}, SelectedProfile(), mailbox_, pageLog};
}

// Switches the window to the profile now chosen in ComboBox7. The lists are emptied, then filled,
// and only then is a first item selected; the mailbox is set before chipSelected_ is told. The
// wake-up choice returns to CheckBox3 and the window to the RF page.
void TForm1::ComboBox7Change() {
    const profiles::CHIP_S &profile = SelectedProfile();
    // The fill helpers append, so without this the old profile's names would stay in front of the
    // new ones.
    for (QComboBox *list : {ComboBox5, ComboBox6, ComboBox2, ComboBox3, ComboBox9, ComboBox10})
        list->clear();
    if (profile.pa_enable)
        FillPaPins(profile);
    else
        FillPinNames(profile);
    FillSettingLists(profile);
    SelectFirstItems();
    profiles::SelectMailboxFamily(mailbox_, profile.swire_laddr);
    if (chipSelected_)
        chipSelected_(profile);
    ShowProfilePages(profile);
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(false);
    FillWakeUpIos(profile);
    PageControl1->setCurrentWidget(RF);
}

void TForm1::ComboBox1Change() {
    Button3->setEnabled(ComboBox1->currentIndex() == 0);
}

// The pair settles after one nested call at most: setting a box to the state it already
// has emits no toggled signal, so the handlers cannot run each other in a loop.
void TForm1::CheckBox3Click() {
    // Checking CheckBox3 unchecks CheckBox4, whose handler then enables ComboBox8, while this one
    // disables Edit1. Each handler sets only its own field and relies on the nested call for the
    // other.
    const bool io = CheckBox3->isChecked();
    CheckBox4->setChecked(!io);
    Edit1->setEnabled(!io);
}

void TForm1::CheckBox4Click() {
    const bool timer = CheckBox4->isChecked();
    CheckBox3->setChecked(!timer);
    ComboBox8->setEnabled(!timer);
}

void TForm1::Button3Click() {
    kestran::link::SwbSp(ContextFor(Memo1Log()));
}
