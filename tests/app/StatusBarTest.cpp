/*
 * Opens the main window and checks the status bar's labels, temporary messages, height and Stop
 * button. Each test writes its profiles before Open(), so that the window finds them, then clicks
 * the window's own buttons. The last test replaces the simulated bench with a bridge played by a
 * thread, and so has to take down window, station and thread in order.
 */
#include "FormFixture.h"

#include "app/widgets/RunStatus.h"
#include "bridge/FrameIo.h"
#include "bridge/PipeTransport.h"
#include "bridge/client/BridgeAdapterLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

class StatusBar : public FormFixture {
protected:
    QStringList PermanentTexts() const {
        QStringList texts;
        // The temporary message is not a QLabel, as QStatusBar paints it itself, so it does not
        // show up among these texts.
        for (const QLabel *label : form->statusBar()->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts;
    }
};

TEST_F(StatusBar, ShowsTheBackendAndHowManyProfilesTheFolderGave) {
    struct Case {
        int files; // -1: no profile folder
        QString count;
    } cases[] = {{-1, "No profile folder"}, {0, "0 profiles"}, {1, "1 profile"}, {3, "3 profiles"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files);
        // For -1 neither this branch nor the loop runs, so no folder exists. Names restart at
        // chip0 in each case, so the three files include the one written by the case before, and
        // the count is 3, not 4.
        if (c.files == 0)
            MakeEmptyConfigFolder();
        for (int n = 0; n < c.files; ++n)
            WriteProfile("chip" + std::to_string(n) + ".ini", ChipIni{});
        Open();
        EXPECT_EQ(PermanentTexts(), (QStringList{"Adapter: simulated bench", c.count}));
        // Without a folder, the status bar says where it was looked for.
        EXPECT_EQ(form->statusBar()->currentMessage(),
                  c.files < 0 ? "No profile folder at " +
                                    QDir::toNativeSeparators(QDir(base.path()).filePath("config"))
                              : QString());
    }
}

// A channel outside the band goes out as its low 8 bits, as the pages always sent it; the
// status bar says which frequency that byte stands for.
TEST_F(StatusBar, SaysWhatAChannelOutsideTheBandIsSentAs) {
    WriteProfile("per.ini", ChipIni{.perPage = true});
    TForm1 &f = Open();
    // The boards' firmware refuses 2399 and 2484 as no channel of the band, as it should.
    const kestran::testsupport::ExpectViolations outOfBand(
        kestran::sim::ViolationKind::ValueOutOfRange);
    // The byte is the low 8 bits of the channel minus 2400: 2656 gives 256, hence 0x00; 2399 gives
    // -1, hence 0xff, which reads back as 2400 + 255 = 2655.
    const struct Case {
        QString text;
        QString message; // empty: none about the channel
    } cases[] = {
        {"2402", ""},
        {"2483", ""},
        {"0x962", ""}, // 2402
        {"2656",
         "Set_Channel 2656 MHz: outside 2400-2483 MHz; the byte sent, 0x00, means 2400 MHz"},
        {"2399",
         "Set_Channel 2399 MHz: outside 2400-2483 MHz; the byte sent, 0xff, means 2655 MHz"},
        {"2484",
         "Set_Channel 2484 MHz: outside 2400-2483 MHz; the byte sent, 0x54, means 2484 MHz"},
    };
    for (const auto &[field, button] :
         {std::pair{f.Edit2, f.BitBtn8}, std::pair{f.Edit4, f.Button11}})
        for (const Case &c : cases) {
            SCOPED_TRACE((field->objectName() + " " + c.text).toStdString());
            // Rows that expect no message would otherwise see the last one: the second field's
            // 2402 follows the first field's 2484.
            f.statusBar()->clearMessage();
            field->setText(c.text);
            button->click();
            EXPECT_EQ(f.statusBar()->currentMessage(), c.message);
        }
    f.WaitForBench();
}

TEST_F(StatusBar, KeepsItsHeightAndHandsNoFocusOnWhenItsStopGoes) {
    WriteProfile("per.ini", ChipIni{.perPage = true});
    TForm1 &f = Open();
    f.show();
    f.activateWindow();
    QApplication::processEvents();
    const int idle = f.statusBar()->height();
    f.Button9->click();
    QApplication::processEvents();
    QPushButton &stop = f.runStatus->StopButton();
    ASSERT_TRUE(stop.isVisible());
    EXPECT_EQ(f.statusBar()->height(), idle);
    // Qt passes the focus on when the widget holding it is hidden, so Stop must have it for the
    // ComboBox7 check below to mean anything.
    stop.setFocus();
    stop.click();
    f.WaitForBench();
    QApplication::processEvents();
    EXPECT_FALSE(stop.isVisible());
    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget *>(f.ComboBox7));
    EXPECT_EQ(f.statusBar()->height(), idle);
}

TEST_F(StatusBar, SaysSoWhenTheBridgeIsLostWhileTheWindowIsOpen) {
    using namespace kestran::bridge;
    auto [clientEnd, serverEnd] = PipeTransport::CreatePair();
    // A bridge that greets, then goes away at the first call.
    std::thread server([transport = std::move(serverEnd)] {
        // The client speaks first. After the welcome the thread takes one more frame and returns
        // without a reply; the lambda owns this end of the pipe, which closes with it.
        ReadFrame(*transport, Deadline::Never());
        const std::vector<uint8_t> welcome = EncodeWelcome({kVersion, false, "stand-in"});
        WriteFrame(*transport, FrameType::Welcome, welcome, Deadline::Never());
        ReadFrame(*transport, Deadline::Never());
    });
    // Moves the client's end out of the local, so this factory serves a single Open().
    makeBackend = [&clientEnd] {
        return kestran::station::Backend::Bridge(
            std::make_unique<kestran::bridge::BridgeAdapterLibrary>(
                std::move(clientEnd), nullptr, kestran::bridge::BridgeSettings{}),
            std::make_unique<kestran::platform::RealClock>());
    };
    WriteProfile("chip.ini", ChipIni{});
    TForm1 &f = Open();
    const auto adapterName = [&f] {
        return f.findChild<QLabel *>(QStringLiteral("AdapterName"))->text();
    };
    EXPECT_EQ(adapterName(), "Adapter: stand-in (bridge)");
    EXPECT_TRUE(station->Adapter().Problem().empty());

    f.Button3->click(); // the link check's first call finds the bridge gone
    EXPECT_EQ(adapterName(), "Adapter: bridge lost (its output closed)");
    EXPECT_TRUE(MemoLines(*f.Memo1).contains("VK58 EVK: Not Found"));
    // The window goes before the station it works with. The join comes last but cannot be left
    // out: destroying a joinable std::thread ends the program.
    form.reset();
    station.reset();
    server.join();
}

} // namespace
