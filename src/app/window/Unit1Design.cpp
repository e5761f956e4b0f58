// The window as designed: controls, captions, list items and positions, before start-up
// changes anything.

#include "app/widgets/LogView.h"
#include "app/window/Unit1.h"

#include "app/charts/PerChart.h"
#include "app/charts/PerSummaryPanel.h"
#include "app/widgets/PageFit.h"
#include "app/widgets/RunStatus.h"
#include "app/widgets/WindowFonts.h"
#include "protocol/CommandBlock.h"
#include "station/FailureLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <tuple>

namespace kestran::app {

namespace {

constexpr int kClientWidth = 950;
constexpr int kClientHeight = 704;
constexpr int kPageWidth = 900;
constexpr int kMinimumWidth = 580;
constexpr int kMinimumHeight = 320;

template <class W> W *Make(QWidget *parent, const char *name, QRect rect) {
    auto *widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    return widget;
}

template <class W>
W *MakeCaptioned(QWidget *parent, const char *name, const char *caption, QRect rect) {
    auto *widget = Make<W>(parent, name, rect);
    widget->setText(QString::fromLatin1(caption));
    return widget;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, QRect rect) {
    return MakeCaptioned<QPushButton>(parent, name, caption, rect);
}

QLabel *MakeLabel(QWidget *parent, const char *name, const char *caption, QRect rect) {
    return MakeCaptioned<QLabel>(parent, name, caption, rect);
}

QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const char *caption, QRect rect) {
    return MakeCaptioned<QCheckBox>(parent, name, caption, rect);
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, const char *text, QRect rect) {
    return MakeCaptioned<QLineEdit>(parent, name, text, rect);
}

QComboBox *MakeList(QWidget *parent, const char *name, QRect rect, const QStringList &items = {}) {
    auto *list = Make<QComboBox>(parent, name, rect);
    list->addItems(items);
    return list;
}

QFrame *MakePanel(QWidget *parent, const char *name, QRect rect) {
    auto *panel = Make<QFrame>(parent, name, rect);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return panel;
}

// Ordinary editable text boxes over a compact line store, so that a long run stays cheap.
// In a fixed-width font, so that the tables in a log line up; failure lines stand out.
LogView *MakeMemo(QWidget *parent, const char *name, QRect rect, bool wrapLines) {
    auto *memo = Make<LogView>(parent, name, rect);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrap(wrapLines);
    memo->setFont(
        FixedWidthFont(parent->font().pixelSize() > 0 ? parent->font().pixelSize() - 2 : 14));
    memo->SetFailureLines(&kestran::station::IsFailureLine);
    return memo;
}

// The channel, power and RF-mode rows that the RF and PER pages share, top left at `at`.
std::tuple<QLineEdit *, QPushButton *, QComboBox *, QPushButton *, QComboBox *, QPushButton *>
MakeSettingRows(QWidget *parent, QPoint at, const std::array<const char *, 6> &names) {
    constexpr int kRow = 46;
    const int x = at.x();
    const int y = at.y();
    return {MakeEdit(parent, names[0], "2402", {x, y, 130, 28}),
            MakeButton(parent, names[1], "Set_Channel", {x + 150, y - 2, 130, 32}),
            MakeList(parent, names[2], {x, y + kRow, 130, 28}),
            MakeButton(parent, names[3], "Set_Power", {x + 150, y + kRow - 2, 130, 32}),
            MakeList(parent, names[4], {x, y + 2 * kRow, 130, 28}),
            MakeButton(parent, names[5], "Set_RF_Mode", {x + 150, y + 2 * kRow - 2, 130, 32})};
}

} // namespace

void TForm1::BuildDesign() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("KESTRAN_v1.7"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont(16));

    auto *client = new QWidget(this);
    setCentralWidget(client);
    // The designed size is where it starts; it may grow, or shrink to a small screen's, where
    // the pages scroll.
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    BuildTopBar(client);
    PageControl1 = Make<QTabWidget>(client, "PageControl1", {4, 83, 929, 646});
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(4, 8, kClientWidth - 4 - 929, 4);
    column->setSpacing(83 - 8 - 69);
    column->addWidget(Panel5);
    column->addWidget(PageControl1, 1);
    BuildRfPage(AddPage("RF", "ScrollBox1", RF, ScrollBox1));
    BuildPmPage(AddPage("PM", "ScrollBox2", PM, ScrollBox2));
    BuildPerPage(AddPage("PER", "ScrollBox3", PER, ScrollBox3));
    FitPageToScrollBox(*ScrollBox1, kPageWidth, {{Memo1}});
    FitPageToScrollBox(*ScrollBox2, kPageWidth, {{Memo2}});
    // The log and the chart's column share the PER page's extra width.
    FitPageToScrollBox(*ScrollBox3, kPageWidth,
                       {{Memo3, 0, 0.5}, {perChart, 0.5, 0.5}, {perSummary, 0.5, 0.5, false}});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(static_cast<int>(kestran::protocol::kCycleStartPeriodMs));
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(static_cast<int>(kestran::protocol::kMeterPeriodMs));

    memo1Log_ = std::make_unique<MemoSink>(*Memo1);
    memo2Log_ = std::make_unique<MemoSink>(*Memo2);
    memo3Log_ = std::make_unique<MemoSink>(*Memo3);
    memo1Bench_ = std::make_unique<BenchLogSink>(benchJobs_.Thread(), *memo1Log_);
    memo2Bench_ = std::make_unique<BenchLogSink>(benchJobs_.Thread(), *memo2Log_);
    memo3Bench_ = std::make_unique<BenchLogSink>(benchJobs_.Thread(), *memo3Log_);

    runStatus = new RunStatus(this);
}

void TForm1::BuildTopBar(QWidget *client) {
    Panel5 = MakePanel(client, "Panel5", {4, 8, 929, 69});
    Panel5->setFixedHeight(69);
    ComboBox7 = MakeList(Panel5, "ComboBox7", {12, 20, 260, 28});
    ComboBox1 = MakeList(Panel5, "ComboBox1", {290, 20, 120, 28}, {"SWIRE", "USB"});
    Button3 = MakeButton(Panel5, "Button3", "SWB SP", {430, 18, 120, 32});
}

QWidget *TForm1::AddPage(const char *name, const char *scrollName, QWidget *&tab,
                         QScrollArea *&scroll) {
    tab = new QWidget;
    tab->setObjectName(QString::fromLatin1(name));
    scroll = new QScrollArea;
    scroll->setObjectName(QString::fromLatin1(scrollName));
    // Tab goes from the tab bar straight to the page's first control; the box still
    // scrolls to whichever control has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *fill = new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    auto *content = new QWidget;
    content->setMinimumWidth(kPageWidth);
    scroll->setWidget(content);
    PageControl1->addTab(tab, QString::fromLatin1(name));
    return content;
}

void TForm1::BuildRfPage(QWidget *page) {
    Label4 = MakeLabel(page, "Label4", "Setting:", {8, 4, 120, 20});
    Panel1 = MakePanel(page, "Panel1", {8, 26, 305, 146});
    std::tie(Edit2, BitBtn8, ComboBox2, BitBtn9, ComboBox3, BitBtn10) = MakeSettingRows(
        Panel1, {10, 12}, {"Edit2", "BitBtn8", "ComboBox2", "BitBtn9", "ComboBox3", "BitBtn10"});

    Label5 = MakeLabel(page, "Label5", "Carrier:", {8, 182, 120, 20});
    Panel2 = MakePanel(page, "Panel2", {8, 204, 305, 80});
    BitBtn1 = MakeButton(Panel2, "BitBtn1", "Carrier", {10, 8, 130, 32});
    BitBtn2 = MakeButton(Panel2, "BitBtn2", "CarrierData", {160, 8, 130, 32});
    CheckBox2 = MakeCheckBox(Panel2, "CheckBox2", "Hop", {10, 48, 120, 24});

    Label6 = MakeLabel(page, "Label6", "TX:", {8, 289, 40, 20});
    ComboBox4 = MakeList(page, "ComboBox4", {56, 284, 130, 26}, {"Unlimited", "1000"});
    Panel3 = MakePanel(page, "Panel3", {8, 311, 305, 90});
    BitBtn4 = MakeButton(Panel3, "BitBtn4", "PRBS9", {10, 28, 88, 32});
    BitBtn5 = MakeButton(Panel3, "BitBtn5", "0x55", {108, 28, 88, 32});
    BitBtn6 = MakeButton(Panel3, "BitBtn6", "0x0f", {206, 28, 88, 32});

    Label7 = MakeLabel(page, "Label7", "RX:", {8, 406, 40, 20});
    Panel4 = MakePanel(page, "Panel4", {8, 428, 305, 153});
    BitBtn3 = MakeButton(Panel4, "BitBtn3", "RxTest", {10, 24, 130, 32});
    Button1 = MakeButton(Panel4, "Button1", "Read_Rx_Cnt", {10, 66, 130, 32});
    BitBtn7 = MakeButton(Panel4, "BitBtn7", "ReadRssi", {10, 108, 130, 32});
    rxSweepButton = MakeButton(Panel4, "RxSweepButton", "RX sweep...", {160, 24, 130, 32});

    CheckBox1 = MakeCheckBox(page, "CheckBox1", "PA", {330, 26, 60, 26});
    Label1 = MakeLabel(page, "Label1", "Tx ", {400, 29, 30, 20});
    ComboBox5 = MakeList(page, "ComboBox5", {430, 26, 120, 28});
    Label2 = MakeLabel(page, "Label2", "Rx", {565, 29, 30, 20});
    ComboBox6 = MakeList(page, "ComboBox6", {595, 26, 120, 28});
    Button2 = MakeButton(page, "Button2", "Set_Gpio", {735, 24, 130, 32});

    Label8 = MakeLabel(page, "Label8", "Log_Window:", {330, 66, 150, 20});
    Memo1 = MakeMemo(page, "Memo1", {330, 88, 565, 493}, true);
    QPalette blueText = Memo1->palette();
    blueText.setColor(QPalette::Text, Qt::blue);
    Memo1->setPalette(blueText);
}

void TForm1::BuildPmPage(QWidget *page) {
    Label3 = MakeLabel(page, "Label3", "IO Wake Up:", {20, 24, 160, 20});
    CheckBox3 = MakeCheckBox(page, "CheckBox3", "", {185, 22, 24, 24});
    ComboBox8 = MakeList(page, "ComboBox8", {215, 20, 160, 28});
    ComboBox8->setEditable(true);
    ComboBox8->setInsertPolicy(QComboBox::NoInsert);
    Label9 = MakeLabel(page, "Label9", "Timer(s) Wake Up:", {20, 68, 160, 20});
    CheckBox4 = MakeCheckBox(page, "CheckBox4", "", {185, 66, 24, 24});
    Edit1 = MakeEdit(page, "Edit1", kestran::station::kDesignedWakeUpSeconds.data(),
                     {215, 64, 160, 28});
    // The designed pair is consistent: IO wake-up chosen.
    CheckBox3->setChecked(true);
    Edit1->setEnabled(false);

    const kestran::station::PageState designed = kestran::station::DesignedPages();
    const auto &sleep = designed.sleepButtons;
    Button4 = MakeButton(page, "Button4", sleep[0].caption.c_str(), {20, 116, 200, 34});
    Button5 = MakeButton(page, "Button5", sleep[1].caption.c_str(), {240, 116, 200, 34});
    Button6 = MakeButton(page, "Button6", sleep[2].caption.c_str(), {460, 116, 200, 34});

    Label10 = MakeLabel(page, "Label10", "Log_Window:", {20, 168, 150, 20});
    Memo2 = MakeMemo(page, "Memo2", {20, 190, 870, 391}, false);
}

void TForm1::BuildPerPage(QWidget *page) {
    Label13 = MakeLabel(page, "Label13", "Download:", {20, 8, 150, 20});
    Button7 = MakeButton(page, "Button7", "Tx Download", {20, 30, 140, 32});
    Button8 = MakeButton(page, "Button8", "Rx Download", {175, 30, 140, 32});
    Button9 = MakeButton(page, "Button9", "PER", {360, 30, 120, 32});
    // Pressed in while a PER run is on.
    Button9->setCheckable(true);
    Button10 = MakeButton(page, "Button10", "Stop", {495, 30, 120, 32});
    perSweepButton = MakeButton(page, "PerSweepButton", "PER sweep...", {630, 30, 140, 32});

    Label12 = MakeLabel(page, "Label12", "Setting:", {20, 76, 150, 20});
    std::tie(Edit4, Button11, ComboBox9, Button12, ComboBox10, Button13) = MakeSettingRows(
        page, {20, 100}, {"Edit4", "Button11", "ComboBox9", "Button12", "ComboBox10", "Button13"});

    Label11 = MakeLabel(page, "Label11", "Log_Window:", {20, 228, 150, 20});
    Memo3 = MakeMemo(page, "Memo3", {20, 250, 440, 331}, false);
    // The summary takes the top of the chart's column; the page's controls stay where they are.
    perSummary = Make<PerSummaryPanel>(page, "PerSummary", {470, 76, 420, 132});
    perChart = Make<PerChart>(page, "PerChart", {470, 212, 420, 369});
}

void TForm1::ConnectHandlers() {
    connect(ComboBox7, &QComboBox::activated, this, &TForm1::ComboBox7Change);
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ComboBox5, &QComboBox::activated, this, &TForm1::ComboBox5Change);
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm1::CheckBox1Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm1::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);

    const std::pair<QPushButton *, void (TForm1::*)()> clicks[] = {
        {BitBtn1, &TForm1::BitBtn1Click},   {BitBtn2, &TForm1::BitBtn2Click},
        {BitBtn3, &TForm1::BitBtn3Click},   {BitBtn4, &TForm1::BitBtn4Click},
        {BitBtn5, &TForm1::BitBtn5Click},   {BitBtn6, &TForm1::BitBtn6Click},
        {BitBtn7, &TForm1::BitBtn7Click},   {BitBtn8, &TForm1::BitBtn8Click},
        {BitBtn9, &TForm1::BitBtn9Click},   {BitBtn10, &TForm1::BitBtn10Click},
        {Button1, &TForm1::Button1Click},   {Button2, &TForm1::Button2Click},
        {Button3, &TForm1::Button3Click},   {Button4, &TForm1::Button4Click},
        {Button5, &TForm1::Button5Click},   {Button6, &TForm1::Button6Click},
        {Button7, &TForm1::Button7Click},   {Button8, &TForm1::Button8Click},
        {Button9, &TForm1::Button9Click},   {Button10, &TForm1::Button10Click},
        {Button11, &TForm1::Button11Click}, {Button12, &TForm1::Button12Click},
        {Button13, &TForm1::Button13Click},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, handler);
    // Enter in a channel field sets the channel, as its button does.
    connect(Edit2, &QLineEdit::returnPressed, BitBtn8, &QPushButton::click);
    connect(Edit4, &QLineEdit::returnPressed, Button11, &QPushButton::click);
    connect(perSweepButton, &QPushButton::clicked, this, &TForm1::OpenPerSweep);
    connect(rxSweepButton, &QPushButton::clicked, this, &TForm1::OpenRxSweep);
    connect(&runStatus->StopButton(), &QPushButton::clicked, this, &TForm1::StopAll);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("StopAllShortcut"));
    connect(escape, &QShortcut::activated, this, &TForm1::StopAll);

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
}

} // namespace kestran::app
