#pragma once
// The main window: every control of the three pages under its design name, shown from the
// bench station's state, and the click handlers that read the controls and queue the page
// commands on the bench thread, which alone reaches the adapter. Qt stays here; the commands
// live in rf/, pm/ and per/.

#include "app/bench/BenchJobs.h"
#include "app/bench/BenchLogSink.h"
#include "app/bench/MemoSink.h"
#include "app/bench/WindowRecords.h"
#include "app/charts/ChartSaving.h"
#include "app/window/FormOptions.h"
#include "campaign/PerSummary.h"
#include "campaign/WallClock.h"
#include "per/PerSetting.h"
#include "platform/StoppableClock.h"
#include "station/Station.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

// The item index of an editable list: the chosen item while the list shows its text, else
// the first item whose text equals the text typed, -1 when none does.

class QAbstractButton;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;

namespace kestran::app {

class PerChart;
class PerPageRun;
class PerSummaryPanel;
class PerSweepRun;
class PerSweepWindow;
class RxSweepRun;
class RxSweepWindow;
struct CsvTable;
class LogView;
class RunStatus;

int ShownItemIndex(const QComboBox &list);

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs the start-up sequence. A profile that cannot be read
    // (profiles::ProfileError) leaves the constructor.
    explicit TForm1(const FormOptions &options, QWidget *parent = nullptr);
    ~TForm1() override;

    kestran::station::Station &Station() { return station_; }
    const kestran::station::Station &Station() const { return station_; }
    kestran::log::LogSink &Memo1Log() { return *memo1Log_; }
    kestran::log::LogSink &Memo2Log() { return *memo2Log_; }
    kestran::log::LogSink &Memo3Log() { return *memo3Log_; }
    // What the window runs, recorded; the Results menu turns it on and off.
    WindowRecords &Records() { return *records_; }
    const WindowRecords &Records() const { return *records_; }
    // The profile folder the window read at start-up (absolute).
    const QString &ProfileFolder() const { return profileFolder_; }
    // The PER chart's data: one kPerCycleHeader row for each complete cycle of the run.
    CsvTable PerCycleTable() const;

    void ShowMessage(const QString &text) const { showMessage_(text); }
    // What closing asks while a PER run is under way.
    static inline const QString kCloseDuringPerRun =
        QStringLiteral("A PER run is under way. Close the window and end the run? Its record "
                       "will say it was interrupted.");
    // The DUT answered a command run elsewhere (a station plan's step): it sleeps no longer.
    void DutAnswered() { ShowDutAsleep({}); }
    // How the window's charts are saved: where to, what their captions say.
    const SaveHooks &Saving() const { return saving_; }

    // ---- The bench thread (Unit1Bench.cpp): every adapter call of the window runs there
    // (BenchJobs says how).
    void RunOnBench(std::function<void()> work, QString what = {},
                    kestran::log::LogSink *pageLog = nullptr) {
        benchJobs_.Queue(std::move(work), std::move(what), pageLog);
    }
    bool BenchBusy() const { return benchJobs_.Busy(); }
    // For tests and benchmarks: the window itself never waits for the bench.
    void WaitForBench() { benchJobs_.WaitUntilIdle(); }
    // A PER run is on: one of its timers runs or one of its steps is on its way.
    bool PerRunActive() const;

    // ---- Top bar
    QFrame *Panel5;
    QComboBox *ComboBox7;
    QComboBox *ComboBox1;
    QPushButton *Button3;

    QTabWidget *PageControl1;
    QWidget *RF;
    QWidget *PM;
    QWidget *PER;
    QScrollArea *ScrollBox1;
    QScrollArea *ScrollBox2;
    QScrollArea *ScrollBox3;

    // ---- RF page
    QLabel *Label4;
    QFrame *Panel1;
    QLineEdit *Edit2;
    QPushButton *BitBtn8;
    QComboBox *ComboBox2;
    QPushButton *BitBtn9;
    QComboBox *ComboBox3;
    QPushButton *BitBtn10;
    QLabel *Label5;
    QFrame *Panel2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QCheckBox *CheckBox2;
    QLabel *Label6;
    QComboBox *ComboBox4;
    QFrame *Panel3;
    QPushButton *BitBtn4;
    QPushButton *BitBtn5;
    QPushButton *BitBtn6;
    QLabel *Label7;
    QFrame *Panel4;
    QPushButton *BitBtn3;
    QPushButton *Button1;
    QPushButton *BitBtn7;
    // Opens the RX sweep window: the RX group across channels.
    QPushButton *rxSweepButton;
    RxSweepWindow *rxSweep;
    QCheckBox *CheckBox1;
    QLabel *Label1;
    QComboBox *ComboBox5;
    QLabel *Label2;
    QComboBox *ComboBox6;
    QPushButton *Button2;
    QLabel *Label8;
    LogView *Memo1;

    // ---- PM page
    QLabel *Label3;
    QCheckBox *CheckBox3;
    QComboBox *ComboBox8;
    QLabel *Label9;
    QCheckBox *CheckBox4;
    QLineEdit *Edit1;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;
    QLabel *Label10;
    LogView *Memo2;

    // ---- PER page
    QLabel *Label13;
    QPushButton *Button7;
    QPushButton *Button8;
    QLabel *Label12;
    QLineEdit *Edit4;
    QPushButton *Button11;
    QComboBox *ComboBox9;
    QPushButton *Button12;
    QComboBox *ComboBox10;
    QPushButton *Button13;
    QPushButton *Button9;
    QPushButton *Button10;
    QLabel *Label11;
    LogView *Memo3;
    // Beside Memo3: the PER and received count of each settled cycle of the run.
    PerChart *perChart;
    // Above the chart: the figures of the run's complete cycles so far.
    PerSummaryPanel *perSummary;
    // Right of Stop: opens the PER sweep's window.
    QPushButton *perSweepButton;
    PerSweepWindow *perSweep;

    QTimer *Timer1;
    QTimer *Timer2;

    // Status bar: what the bench is doing, and Stop while a PER run is on.
    RunStatus *runStatus;

public slots:
    // Shell (Unit1.cpp)
    void ComboBox7Change();
    void ComboBox1Change();
    void CheckBox3Click();
    void CheckBox4Click();
    void Button3Click();

    // RF page (Unit1Rf.cpp)
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void Button1Click();
    void Button2Click();
    void CheckBox1Click();
    void ComboBox5Change();

    // PM page (Unit1Pm.cpp)
    void Button4Click();
    void Button5Click();
    void Button6Click();

    // PER page (Unit1Per.cpp)
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void Timer1Timer();
    void Timer2Timer();

    // The status bar's Stop and Escape: the command under way ends at its next wait, the
    // clicks queued behind it are dropped, and the PER run and sweep end (Unit1Bench.cpp).
    void StopAll();

    // PER sweep (Unit1Sweep.cpp)
    void OpenPerSweep();
    void StartPerSweep();
    // The sweep ends at its next wait, its point cut short; the page's Stop ends it too.
    void StopPerSweep();

    // RX sweep (Unit1Rf.cpp): with the RF page's PA controls and log.
    void OpenRxSweep();
    void StartRxSweep();
    void StopRxSweep();

protected:
    // Closing the window ends a PER run under way: the operator is asked first.
    void closeEvent(QCloseEvent *event) override;

private:
    // Design (Unit1Design.cpp)
    void BuildDesign();
    void BuildTopBar(QWidget *client);
    void BuildRfPage(QWidget *page);
    void BuildPmPage(QWidget *page);
    void BuildPerPage(QWidget *page);
    QWidget *AddPage(const char *name, const char *scrollName, QWidget *&tab, QScrollArea *&scroll);
    void ConnectHandlers();
    // The PER page's run and sweep, and what they tell the page (Unit1Per.cpp).
    void ConnectPerRuns();

    // Start-up and chip selection
    void StartUp(const QString &baseFolder, const QString &profileFolder);
    void ShowScan();
    void ShowPages(const kestran::station::PageState &pages);
    void ApplyRfPageLayout();

    // Bench (Unit1Bench.cpp)
    // A page command: the click's context now, `command` on the bench with `log`.
    // It is recorded as a run (WindowRecords) under the runner's name of the command, with
    // the button's text. `putsDutToSleep`: a sleep command, after which the DUT answers no
    // link check until it is woken; the status bar says so until a command finds it answering.
    void
    RunCommand(const QAbstractButton &button, BenchLogSink &log,
               std::function<kestran::link::Outcome(const kestran::link::CommandContext &)> command,
               bool putsDutToSleep = false);
    // The same for a command that puts more than its outcome in its record.
    void RunRecordedCommand(const QAbstractButton &button, BenchLogSink &log,
                            WindowRecords::Command command, bool putsDutToSleep = false);
    // `sleep`: the sleep button's caption, empty once the DUT answered again.
    void ShowDutAsleep(const QString &sleep);
    // A channel outside the band is sent as its low 8 bits; the status bar says what they mean.
    void NoteChannelByte(const QString &channelText);
    // The run state shows at the event loop's next pass, once for however many changes.
    void ShowRunState();
    // What the charts' saved files are about, now.
    SaveContext SaveContextNow() const;
    // The PER boards' setting as Kestran last gave it, on the PER summary and chart.
    void ShowPerBoards(const kestran::per::PerSetting &boards);
    // A settled cycle on the PER page's chart, and the summary it leaves.
    void ShowPerCycle(const kestran::campaign::CycleRow &row,
                      const kestran::campaign::PerSummary &summary);
    // A sweep's cycle on the PER page: the summary and chart follow the sweep's point.
    void ShowSweepCycle(const kestran::per::PerSetting &boards,
                        const kestran::campaign::CycleRow &row);
    void RefreshRunState();

    kestran::station::Station &station_;
    QString profileFolder_;
    // The page commands' clock: it ends a command at its next wait once StopAll stopped it.
    kestran::platform::StoppableClock commandClock_;
    QLabel *profileCount_; // status bar: how many profiles the folder gave
    QLabel *dutAsleep_;    // status bar: the DUT was put to sleep
    std::function<void(const QString &)> showMessage_;
    std::function<QString(const QString &, const QString &, const QString &)> chooseSaveFile_;
    SaveHooks saving_;
    std::function<bool(const QString &)> confirm_;
    std::unique_ptr<kestran::campaign::WallClock> ownWallClock_;
    kestran::campaign::WallClock *wallClock_;
    std::unique_ptr<MemoSink> memo1Log_;
    std::unique_ptr<MemoSink> memo2Log_;
    std::unique_ptr<MemoSink> memo3Log_;
    // The page logs as the bench thread writes them.
    std::unique_ptr<BenchLogSink> memo1Bench_;
    std::unique_ptr<BenchLogSink> memo2Bench_;
    std::unique_ptr<BenchLogSink> memo3Bench_;
    bool runStatePending_ = false;
    PerPageRun *perPageRun_;
    PerSweepRun *perSweepRun_;
    RxSweepRun *rxSweepRun_;
    kestran::per::PerSetting perBoards_;
    // The boards' setting as the PER page's run began, and the cycle from which it changed
    // (0: it has not).
    kestran::per::PerSetting runBoards_;
    qsizetype boardsChangedFromCycle_ = 0;
    // The cycles of the sweep's point under way, as the PER page shows them.
    std::vector<kestran::campaign::CycleRow> sweepPointCycles_;
    // Where the point under way began on the sweep's bench clock: the end of the one before.
    uint64_t sweepPointBeganMs_ = 0;
    // Outlives the bench thread: the adapter's name watcher hands notes to it only while
    // this stands.
    std::shared_ptr<const bool> benchOpen_ = std::make_shared<const bool>(true);
    // Outlives the bench thread, which records through it.
    std::unique_ptr<WindowRecords> records_;
    // Last: it goes first, finishing its job in progress while the rest still stands.
    BenchJobs benchJobs_;
};

} // namespace kestran::app
