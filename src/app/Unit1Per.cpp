// PER page handlers: ID burning, the PER run and its timers, the PER settings.

#include "app/Unit1.h"

void TForm1::Button7Click() {}
void TForm1::Button8Click() {}
void TForm1::Button9Click() {}
void TForm1::Button10Click() {}
void TForm1::Button11Click() {}
void TForm1::Button12Click() {}
void TForm1::Button13Click() {}
void TForm1::Timer1Timer() {}
void TForm1::Timer2Timer() {}
