#pragma once
// The "Silver" look: the Fusion style with a light silver palette. Failure is silent.

class QApplication;

void ApplySilverLook(QApplication &app);
