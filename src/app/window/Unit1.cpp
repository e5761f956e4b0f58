/*
 * Runs the main window between the operator's controls and the bench station. The constructor
 * fills in the callbacks the options left empty, builds and connects the controls, registers with
 * the station and ends in StartUp, which loads the profiles and fills the pages. From then on the
 * station holds the chosen chip, and ShowPages copies its page state into the lists, tabs and
 * buttons after each choice. The destructor stops the sweeps and takes the window's executor back
 * out of the station.
 */
#include "app/window/Unit1.h"

#include "app/QtText.h"
#include "app/charts/ChartSaving.h"
#include "app/charts/PerChart.h"
#include "app/runs/PerSweepRun.h"
#include "app/runs/RxSweepRun.h"
#include "app/sweeps/PerSweepWindow.h"
#include "app/sweeps/RxSweepWindow.h"
#include "app/widgets/LogView.h"
#include "app/widgets/RunStatus.h"
#include "profiles/ProgramProfiles.h"
#include "results/RecordedCommands.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>

#include <filesystem>

namespace kestran::app {

namespace station = kestran::station;

namespace {

// A list's items replaced by `names`, the first selected (none when there are none).
void FillList(QComboBox *list, const std::vector<std::string> &names) {
    list->clear();
    for (const std::string &name : names)
        list->addItem(ToQString(name));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

} // namespace

int ShownItemIndex(const QComboBox &list) {
    // A list may name the same pin twice: the item chosen counts, not its first namesake.
    const int chosen = list.currentIndex();
    // The text is compared as well because an editable list can show typed text while its index
    // still names an earlier item. With items A, B, A and the last one chosen this gives 2, where
    // findText alone would give 0. Text that matches no item gives -1.
    if (chosen >= 0 && list.itemText(chosen) == list.currentText())
        return chosen;
    return list.findText(list.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Members are initialised in the order the class declares them, whatever the order here, so
// ownWallClock_ must be declared before wallClock_, which may take its pointer. The station, and a
// wall clock given in the options, are borrowed and have to outlive the window.
TForm1::TForm1(const FormOptions &options, QWidget *parent)
    : QMainWindow(parent), station_(options.station),
      commandClock_(station_.Adapter().Clock(), [this] { return benchJobs_.StopRequested(); }),
      showMessage_(options.showMessage), chooseSaveFile_(options.chooseSaveFile),
      confirm_(options.confirm),
      ownWallClock_(options.wallClock ? nullptr
                                      : std::make_unique<kestran::campaign::SystemWallClock>()),
      wallClock_(options.wallClock ? options.wallClock : ownWallClock_.get()),
      records_(std::make_unique<WindowRecords>(station_, options.records)),
      benchJobs_([this](const QString &text) { ShowMessage(text); }) {
    if (!showMessage_) {
        showMessage_ = [this](const QString &text) {
            QMessageBox::information(this, QCoreApplication::applicationName(), text);
        };
    }
    if (!confirm_) {
        confirm_ = [this](const QString &question) {
            // No is the default button, so a stray Enter does not confirm; any answer but Yes
            // counts as no.
            return QMessageBox::question(this, QCoreApplication::applicationName(), question,
                                         QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) == QMessageBox::Yes;
        };
    }
    // Noted before the callback is filled in, since afterwards an own dialog and one given by the
    // caller look alike. Only the own dialog gets the default folder below.
    const bool dialog = !chooseSaveFile_;
    if (dialog) {
        chooseSaveFile_ = [this](const QString &caption, const QString &name,
                                 const QString &filter) {
            return QFileDialog::getSaveFileName(this, caption, name, filter);
        };
    }
    // Has to follow the blocks above, so that the hooks are built from callbacks that are filled
    // in. The context is a function, asked for when needed, because the chip and the time change
    // while the window is open.
    saving_ = {chooseSaveFile_, showMessage_, [this] { return SaveContextNow(); }};
    const SaveHooks &saving = saving_;
    // The program's folder is no place for results: the Documents folder, or the home folder
    // where there is none.
    if (dialog)
        *saving.folder = DefaultSaveFolder();
    BuildDesign();
    ConnectHandlers();
    AddSaveActions(*perChart, QStringLiteral("per-cycles"), saving,
                   [this] { return PerCycleTable(); });
    perSweep =
        new PerSweepWindow([this] { StartPerSweep(); }, [this] { StopPerSweep(); }, saving, this);
    rxSweep =
        new RxSweepWindow([this] { StartRxSweep(); }, [this] { StopRxSweep(); }, saving, this);
    ConnectPerRuns();
    statusBar()->setSizeGripEnabled(false);
    profileCount_ = new QLabel(QStringLiteral("No profile folder"));
    profileCount_->setObjectName(QStringLiteral("ProfileCount"));
    auto *adapterName = new QLabel(ToQString(station_.Adapter().Name()));
    adapterName->setObjectName(QStringLiteral("AdapterName"));
    for (QLabel *status : {adapterName, profileCount_}) {
        status->setContentsMargins(6, 0, 6, 0);
        statusBar()->addPermanentWidget(status);
    }
    // Index 0 puts the run status to the left of the adapter name and the profile count, which
    // were added before it.
    statusBar()->insertPermanentWidget(0, runStatus);
    dutAsleep_ = new QLabel;
    dutAsleep_->setObjectName(QStringLiteral("DutAsleep"));
    dutAsleep_->hide();
    statusBar()->addWidget(dutAsleep_);
    station_.SetBenchExecutor([this](std::function<void()> work) { RunOnBench(std::move(work)); });
    // A bridge lost while the window is open says so where the adapter is named.
    station_.WatchAdapterName([this, adapterName, open = std::weak_ptr<const bool>(benchOpen_)](
                                  const std::string &name) {
        if (open.lock())
            benchJobs_.Hand([adapterName, text = ToQString(name)] { adapterName->setText(text); });
    });
    const QString baseFolder =
        options.baseFolder.isEmpty() ? QCoreApplication::applicationDirPath() : options.baseFolder;
    profileFolder_ =
        options.profileFolder.isEmpty()
            ? QString::fromStdU16String(
                  kestran::profiles::ProgramProfileFolder(baseFolder.toStdU16String()).u16string())
            : options.profileFolder;
    records_->SetProfileFolder(std::filesystem::path(profileFolder_.toStdWString()));
    // Comes last because StartUp writes to widgets made above: ShowScan sets the text of
    // profileCount_, and a failed start shows its message in the status bar.
    StartUp(baseFolder, profileFolder_);
}

// Gathers the profile's file name, the chart's boards, the adapter's name and the present time
// afresh on each call. The time is cut to whole milliseconds, as QDateTime keeps no finer part.
SaveContext TForm1::SaveContextNow() const {
    const auto since = wallClock_->Now().time_since_epoch();
    return {ToQString(station_.Profile().file_name), perChart->Boards(),
            ToQString(station_.Adapter().Name()),
            QDateTime::fromMSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::milliseconds>(since).count())};
}

// Asks only while a PER run is active. Ignoring the event is what keeps the window open; without
// that, Qt would go on to close it.
void TForm1::closeEvent(QCloseEvent *event) {
    if (PerRunActive() && !confirm_(kCloseDuringPerRun)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

TForm1::~TForm1() {
    // The bench finishes its job in progress before the window goes: a sweep ends at its
    // next wait rather than running through its points.
    perSweepRun_->Stop();
    rxSweepRun_->Stop();
    // The executor captured this window, and the station lives on after it, so the station must
    // not keep it.
    station_.SetBenchExecutor({});
}

void TForm1::StartUp(const QString &baseFolder, const QString &profileFolder) {
    // Centres the window on the screen's free area. For an area of 1920 by 1040 at the origin and
    // a window of 800 by 600, the centres are (959, 519) and (399, 299), which puts the window at
    // (560, 220).
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    for (LogView *memo : {Memo1, Memo2, Memo3})
        memo->clear();
    for (QComboBox *list : {ComboBox2, ComboBox3, ComboBox9, ComboBox10})
        list->clear();
    CheckBox1->setChecked(false);

    // This changes the directory of the whole process: from here a relative path, a relative
    // profile folder included, is resolved against baseFolder.
    QDir::setCurrent(baseFolder);
    // On failure the rest of the start-up is skipped, so the chip list is not filled and the count
    // label keeps its "No profile folder" text.
    if (!station_.StartUp(std::filesystem::path(profileFolder.toStdWString()))) {
        // The message box keeps its words; the status bar says where the folder was looked for.
        statusBar()->showMessage(
            QStringLiteral("No profile folder at %1")
                .arg(QDir::toNativeSeparators(QFileInfo(profileFolder).absoluteFilePath())));
        ShowMessage(ToQString(station::kNoProfileFolder));
        return;
    }
    // The chip list has to be filled before its first item can be selected below.
    ShowScan();
    ShowPages(station_.Pages());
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

// Adds to ComboBox7 without clearing it, so a second call would list the chips again and raise the
// count. All scan notes go into one message, since showMessage replaces the text before it.
void TForm1::ShowScan() {
    for (const std::string &name : station_.ChipNames())
        ComboBox7->addItem(ToQString(name));
    const qsizetype count = ComboBox7->count();
    profileCount_->setText(count == 1 ? QStringLiteral("1 profile")
                                      : QStringLiteral("%1 profiles").arg(count));
    QStringList notes;
    for (const std::string &note : station_.ScanNotes())
        notes << ToQString(note);
    if (!notes.isEmpty())
        statusBar()->showMessage(notes.join(QStringLiteral("; ")));
}

// The lists, tabs and sleep buttons a chip gives the pages.
void TForm1::ShowPages(const station::PageState &pages) {
    FillList(ComboBox5, pages.txPins);
    FillList(ComboBox6, pages.rxPins);
    for (QComboBox *list : {ComboBox2, ComboBox9})
        FillList(list, pages.powerNames);
    for (QComboBox *list : {ComboBox3, ComboBox10})
        FillList(list, pages.rfModeNames);
    ComboBox8->clearEditText();
    FillList(ComboBox8, pages.wakeUpIos);

    // The tabs are found by their page widget rather than by a fixed number, so this holds if
    // their order changes.
    PageControl1->setTabVisible(PageControl1->indexOf(PM), pages.pmPage);
    PageControl1->setTabVisible(PageControl1->indexOf(PER), pages.perPage);
    // The order matters: the button at index k takes its caption and state from sleepButtons[k],
    // so the station's entries must follow the same sequence. A button that is not shown is
    // disabled too.
    QPushButton *const buttons[] = {Button4, Button5, Button6};
    for (size_t k = 0; k < std::size(buttons); ++k) {
        const station::SleepButtonState &button = pages.sleepButtons[k];
        buttons[k]->setText(ToQString(button.caption));
        buttons[k]->setVisible(button.shown);
        buttons[k]->setEnabled(button.shown);
    }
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
    // Panel3 is hidden by now but keeps its geometry, so its top edge can still be read. Panel4
    // moves up to it, and Label7 goes 25 pixels above that edge.
    const int top = Panel3->y();
    Panel4->setGeometry(Panel4->x(), top, Panel4->width(), 80);
    Label7->move(Label7->x(), top - 25);
}

// The chip is chosen first because Pages() answers for the station's current choice. The check
// boxes and the front page then return to the state StartUp gives them, whatever the operator had
// set for the previous chip.
void TForm1::ComboBox7Change() {
    station_.ChooseChip(ComboBox7->currentIndex());
    ShowPages(station_.Pages());
    CheckBox3->setChecked(true);
    CheckBox4->setChecked(false);
    PageControl1->setCurrentWidget(RF);
}

void TForm1::ComboBox1Change() {
    // Only the first item enables the button; with nothing selected the index is -1 and it is
    // disabled.
    Button3->setEnabled(ComboBox1->currentIndex() == 0);
}

// The pair settles after one nested call at most: setting a box to the state it already
// has emits no toggled signal, so the handlers cannot run each other in a loop.
void TForm1::CheckBox3Click() {
    const bool io = CheckBox3->isChecked();
    // Checking CheckBox3 unchecks CheckBox4, whose handler enables ComboBox8 and finds CheckBox3
    // already checked; control then returns here and Edit1 is disabled. Each handler sets only its
    // own input field, so both must run for the two fields to agree with the boxes.
    CheckBox4->setChecked(!io);
    Edit1->setEnabled(!io);
}

// The mirror of CheckBox3Click: unchecking either box checks the other, so after a click exactly
// one of the two is checked.
void TForm1::CheckBox4Click() {
    const bool timer = CheckBox4->isChecked();
    CheckBox3->setChecked(!timer);
    ComboBox8->setEnabled(!timer);
}

void TForm1::Button3Click() {
    RunRecordedCommand(*Button3, *memo1Bench_, kestran::results::RecordedSwbSp);
}

} // namespace kestran::app
