// RF page handlers: carrier, TX bursts, RX test, settings, PA and GPIO.

#include "app/Unit1.h"

void TForm1::BitBtn1Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::BitBtn3Click() {}
void TForm1::BitBtn4Click() {}
void TForm1::BitBtn5Click() {}
void TForm1::BitBtn6Click() {}
void TForm1::BitBtn7Click() {}
void TForm1::BitBtn8Click() {}
void TForm1::BitBtn9Click() {}
void TForm1::BitBtn10Click() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::CheckBox1Click() {}
void TForm1::ComboBox5Change() {}
