// The RF page through the window: each button runs its command with the controls' values
// and logs to Memo1; the channel's conversion message; the PA controls.

#include "FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kestran::sim::Op;
using Texts = std::vector<std::string>;

// Without pa set, the tool drives the PA pins itself through the output registers of the pin
// table.
const ChipIni kDirectPa{
    .pins = {"PA0", "PA1", "PA2"}, .powers = {"10dBm", "5dBm"}, .modes = {"BLE_2M", "BLE_1M"}};
// With pa set, the pins are sent to the firmware by name. The range PB:0-2 stands for PB0, PB1 and
// PB2, whatever the pin table holds.
const ChipIni kFirmwarePa{.pins = {"PA0"}, .pa = true, .paPin = "PB:0-2"};

Texts Items(const QComboBox &list) {
    Texts items;
    for (int i = 0; i < list.count(); ++i)
        items.push_back(list.itemText(i).toStdString());
    return items;
}

class RfPageTest : public FormFixture {
protected:
    // Rewrites the same chip.ini on each call, so a test can open one profile after another.
    TForm1 &OpenWith(const ChipIni &chip) {
        WriteProfile("chip.ini", chip);
        TForm1 &f = Open();
        // Start-up lists the pin table; choosing the chip lists the PA names in firmware mode.
        Choose(*f.ComboBox7, 0);
        // Drops what start-up and the choice of chip sent, so the journal holds only the test's
        // own calls.
        bench.Journal().Clear();
        return f;
    }
    Texts Memo1Lines() const {
        Texts lines;
        for (const QString &line : MemoLines(*form->Memo1))
            lines.push_back(line.toStdString());
        return lines;
    }
    // Compares whole lines, so leading and trailing spaces in the expected text count.
    bool Memo1Has(const std::string &line) const {
        const Texts lines = Memo1Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The DUT writes as "address:bytes" in hex.
    Texts Writes() const {
        // The address is in lower case and the bytes in upper case without gaps: the bytes 08 and
        // 0A written to 0x8014 give "8014:080A".
        Texts writes;
        for (const auto &call : bench.Journal().Of(Op::WriteMemory)) {
            QString bytes;
            for (const uint8_t byte : call.data)
                bytes += QString::asprintf("%02X", byte);
            writes.push_back((QString::asprintf("%x:", call.address) + bytes).toStdString());
        }
        return writes;
    }
};

TEST_F(RfPageTest, EveryButtonRunsItsCommandWithTheControlsValues) {
    TForm1 &f = OpenWith(kDirectPa);
    // The lists are moved to their second entry, so a command that ignored them and sent the first
    // would show 00 where 01 is expected.
    f.ComboBox4->setCurrentIndex(1);
    f.ComboBox2->setCurrentIndex(1);
    f.ComboBox3->setCurrentIndex(1);
    f.CheckBox2->setChecked(true);
    // The channel goes out as its distance from 2400 MHz: 2480 gives 80, which is 0x50 in the Set
    // Channel case.
    f.Edit2->setText("2480");
    bench.SetRssi(-60);
    bench.SetRxCount(kestran::sim::Target::SwireDut, 266);

    struct Case {
        QPushButton *button;
        std::string line; // a line the command writes, with the controls' values in it
        Texts tail;       // its last DUT writes
        // True only for the case that sets the PA pins, since a ticked PA adds pin writes to other
        // commands, as the carrier test below shows.
        bool paTicked = false;
    } cases[] = {
        // The read-outs first: the RX test restarts the DUT's count.
        {f.BitBtn7, "@ the value of the RSSI:-60dBm", {}},
        {f.Button1, "@ the number of received packets:266", {}},
        {f.BitBtn1, "@ Send Carrier Command ", {"8007:01", "8006:01"}},
        {f.BitBtn2, "@ Send CarrierData Command ", {"8007:02", "800b:01", "8006:01"}},
        {f.BitBtn3, "@ Send Rx Command ", {"8007:03", "8006:01"}},
        {f.BitBtn4, "@ Send Tx(PRBS9) Command ", {"8005:01", "8007:04", "8006:01"}},
        {f.BitBtn5, "@ Send Tx(0x55) Command ", {"8005:01", "8007:05", "8006:01"}},
        {f.BitBtn6, "@ Send Tx(0x0f) Command ", {"8005:01", "8007:06", "8006:01"}},
        {f.BitBtn8, "@ Set Channel:2480", {"8009:50", "8006:01"}},
        {f.BitBtn9, "@ Set Tx Power:5dBm", {"8008:01", "8006:01"}},
        {f.BitBtn10, "@ Set RF Mode:BLE_1M", {"800a:01", "8006:01"}},
        // Both selectors on PA0, active low: TX on clears bit 0, RX off sets it.
        {f.Button2,
         "                             Set TX PA Gpio                  ",
         {"800583:00", "800583:01"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // The box is set before the log and journal are cleared, so anything the toggle itself
        // causes is not counted as the button's.
        f.CheckBox1->setChecked(c.paTicked);
        f.Memo1->clear();
        bench.Journal().Clear();

        c.button->click();

        EXPECT_TRUE(Memo1Has(c.line));
        const Texts writes = Writes();
        // A list shorter than the tail would put the start of the range below before the first
        // element.
        ASSERT_GE(writes.size(), c.tail.size());
        EXPECT_EQ(Texts(writes.end() - static_cast<std::ptrdiff_t>(c.tail.size()), writes.end()),
                  c.tail);
        // An empty tail matches the end of any list, so this line is what proves that the two
        // read-outs write nothing.
        EXPECT_EQ(writes.empty(), c.tail.empty());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RfPageTest, ChannelTextThatIsNotAnIntegerEndsTheClickWithTheMessage) {
    TForm1 &f = OpenWith(kDirectPa);
    // The text starts with a valid number, so this also shows that the whole text has to convert.
    f.Edit2->setText("2402 MHz");

    f.BitBtn8->click();

    EXPECT_EQ(messages, QStringList{"'2402 MHz' is not a valid integer value"});
    // The block stops after the link check: the channel is converted only then, and the failure
    // leaves no Set Channel line.
    EXPECT_EQ(Memo1Lines(), (Texts{std::string(48, '*'),
                                   "                             Set Parameter                  ",
                                   std::string(48, '*'), "VK58 EVK: Swire OK"}));
    EXPECT_EQ(bench.Journal().Count(Op::WriteMemory), 0u);
}

TEST_F(RfPageTest, TickedPaSwitchesTheSelectedPinsForACarrier) {
    TForm1 &f = OpenWith(kDirectPa);
    f.CheckBox1->setChecked(true);
    // TX and RX get different pins, neither of them the first, so their bits cannot be mistaken
    // for each other or for the default.
    Choose(*f.ComboBox5, 1);
    Choose(*f.ComboBox6, 2);

    // The pin writes are expected between the command byte and the start byte, so the PA is
    // switched before the carrier is started.
    f.BitBtn1->click();

    // All pins share the output register 800583, pin n at bit n, active low (common_output
    // clear): TX PA1 on clears bit 1, RX PA2 off sets bit 2.
    EXPECT_EQ(Writes(), (Texts{"8007:01", "800583:00", "800583:04", "8006:01"}));
    EXPECT_TRUE(Memo1Has("                             Set Rx  Output Low                 "));
}

TEST_F(RfPageTest, TickingEnablesThePaControlsAndSendsNothing) {
    for (const ChipIni &chip : {kDirectPa, kFirmwarePa}) {
        SCOPED_TRACE(chip.pa);
        TForm1 &f = OpenWith(chip);

        f.CheckBox1->setChecked(true);

        EXPECT_TRUE(f.ComboBox5->isEnabled());
        EXPECT_TRUE(f.ComboBox6->isEnabled());
        EXPECT_TRUE(f.Button2->isEnabled());
        EXPECT_TRUE(Memo1Lines().empty());
        // Looks at calls of every kind, so even a read of the DUT would fail here.
        EXPECT_TRUE(bench.Journal().Calls().empty());
    }
}

TEST_F(RfPageTest, UntickingTurnsOffOnlyTheFirmwarePa) {
    struct Case {
        ChipIni chip;
        // Writes expected on unticking: none when the pins are driven directly, and two zero pin
        // bytes followed by a start in firmware mode.
        Texts writes;
    } cases[] = {{kDirectPa, {}}, {kFirmwarePa, {"8014:0000", "8006:01"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip.pa);
        TForm1 &f = OpenWith(c.chip);
        f.CheckBox1->setChecked(true);

        f.CheckBox1->setChecked(false);

        // The controls are disabled in both modes; only the writes and the log line differ.
        EXPECT_FALSE(f.ComboBox5->isEnabled());
        EXPECT_FALSE(f.ComboBox6->isEnabled());
        EXPECT_FALSE(f.Button2->isEnabled());
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Memo1Has("@ Disable PA"), c.chip.pa);
    }
}

TEST_F(RfPageTest, FirmwarePaSendsTheShownPinNames) {
    TForm1 &f = OpenWith(kFirmwarePa);
    f.CheckBox1->setChecked(true);
    // TX stays on PB0, so the RX list holds PB1 and PB2, and index 1 is PB2.
    Choose(*f.ComboBox6, 1);

    f.Button2->click();

    // One write carries both pins, TX first: PB0 goes out as 08 and PB2 as 0A.
    EXPECT_EQ(Writes(), (Texts{"8014:080A", "8006:01"}));
    EXPECT_TRUE(Memo1Has("@ Set PA TX:PB0"));
    EXPECT_TRUE(Memo1Has("@ Set PA RX:PB2"));
}

TEST_F(RfPageTest, TxChoiceRebuildsTheRxListInFirmwareModeOnly) {
    TForm1 &f = OpenWith(kFirmwarePa);
    // The RX list leaves out the pin that TX holds, PB0 at the start.
    ASSERT_EQ(Items(*f.ComboBox6), (Texts{"PB1", "PB2"}));
    Choose(*f.ComboBox6, 1);

    Choose(*f.ComboBox5, 1); // PB1: the RX choice PB2 is still offered
    EXPECT_EQ(Items(*f.ComboBox6), (Texts{"PB0", "PB2"}));
    EXPECT_EQ(f.ComboBox6->currentText(), "PB2");

    Choose(*f.ComboBox5, 2); // PB2: taken by TX, the first entry is chosen
    EXPECT_EQ(Items(*f.ComboBox6), (Texts{"PB0", "PB1"}));
    EXPECT_EQ(f.ComboBox6->currentText(), "PB0");

    TForm1 &direct = OpenWith(kDirectPa);
    Choose(*direct.ComboBox6, 2);
    // Both lists now show PA2: in direct mode a TX choice neither removes that pin from the RX
    // list nor changes the RX choice.
    Choose(*direct.ComboBox5, 2);
    EXPECT_EQ(Items(*direct.ComboBox6), (Texts{"PA0", "PA1", "PA2"}));
    EXPECT_EQ(direct.ComboBox6->currentText(), "PA2");
    // The second OpenWith() cleared the journal, so this covers the two choices made in direct
    // mode.
    EXPECT_TRUE(bench.Journal().Calls().empty());
}

} // namespace
