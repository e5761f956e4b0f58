// RF page handlers: carrier, TX bursts, RX test, settings, PA and GPIO.

#include "app/QtText.h"
#include "app/Unit1.h"
#include "rf/Carrier.h"
#include "rf/CarrierData.h"
#include "rf/PaControl.h"
#include "rf/RadioSettings.h"
#include "rf/RxCommands.h"
#include "rf/TxBurst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace rf = kestran::rf;

namespace {

// Copies the PA controls into plain values, so a command can use them without touching a widget.
// The order matters: both indexes come before both texts, and swapping the two boxes would still
// compile.
rf::PaSelection PaControls(const TForm1 &form) {
    return {form.CheckBox1->isChecked(), form.ComboBox5->currentIndex(),
            form.ComboBox6->currentIndex(), ToStdString(form.ComboBox5->currentText()),
            ToStdString(form.ComboBox6->currentText())};
}

void RunTxBurst(TForm1 &form, rf::TxPayload payload) {
    rf::TxBurst(form.Station().Context(form.Memo1Log()), payload, form.ComboBox4->currentIndex(),
                PaControls(form));
}

} // namespace

void TForm1::BitBtn1Click() {
    rf::Carrier(station_.Context(Memo1Log()), PaControls(*this));
}

void TForm1::BitBtn2Click() {
    rf::CarrierData(station_.Context(Memo1Log()), CheckBox2->isChecked(), PaControls(*this));
}

void TForm1::BitBtn3Click() {
    rf::RxTest(station_.Context(Memo1Log()), PaControls(*this));
}

void TForm1::BitBtn4Click() {
    RunTxBurst(*this, rf::TxPayload::Prbs9);
}
void TForm1::BitBtn5Click() {
    RunTxBurst(*this, rf::TxPayload::Pattern55);
}
void TForm1::BitBtn6Click() {
    RunTxBurst(*this, rf::TxPayload::Pattern0f);
}

void TForm1::BitBtn7Click() {
    rf::ReadRssi(station_.Context(Memo1Log()));
}

void TForm1::BitBtn8Click() {
    rf::SetChannel(station_.Context(Memo1Log()), ToStdString(Edit2->text()));
}

void TForm1::BitBtn9Click() {
    rf::SetPower(station_.Context(Memo1Log()), ComboBox2->currentIndex(),
                 ToStdString(ComboBox2->currentText()));
}

void TForm1::BitBtn10Click() {
    rf::SetRfMode(station_.Context(Memo1Log()), ComboBox3->currentIndex(),
                  ToStdString(ComboBox3->currentText()));
}

void TForm1::Button1Click() {
    rf::ReadRxCount(station_.Context(Memo1Log()));
}

void TForm1::Button2Click() {
    rf::SetGpio(station_.Context(Memo1Log()), PaControls(*this));
}

void TForm1::CheckBox1Click() {
    const bool ticked = CheckBox1->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(ComboBox5), static_cast<QWidget *>(ComboBox6),
                             static_cast<QWidget *>(Button2)})
        control->setEnabled(ticked);
    if (!ticked)
        rf::DisablePa(station_.Context(Memo1Log()));
}

// Rebuilds the ComboBox6 list to suit the item now chosen in ComboBox5. A profile without
// pa_enable keeps its list as it is.
void TForm1::ComboBox5Change() {
    if (!station_.Profile().pa_enable)
        return;
    std::vector<std::string> txNames;
    for (int i = 0; i < ComboBox5->count(); ++i)
        txNames.push_back(ToStdString(ComboBox5->itemText(i)));
    // Must come before the clear below: the current ComboBox6 text is an input to the choice, and
    // clearing the box would lose it.
    const rf::RxPinChoice choice = rf::RebuildRxPins(txNames, ComboBox5->currentIndex(),
                                                     ToStdString(ComboBox6->currentText()));
    ComboBox6->clear();
    for (const std::string &name : choice.names)
        ComboBox6->addItem(ToQString(name));
    // Set last, because Qt selects the first item by itself when one is added to an empty combo
    // box.
    ComboBox6->setCurrentIndex(choice.selected);
}
