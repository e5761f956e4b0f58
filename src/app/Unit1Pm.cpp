// PM page handlers: the three sleep commands.

#include "app/Unit1.h"

void TForm1::Button4Click() {}
void TForm1::Button5Click() {}
void TForm1::Button6Click() {}
