#pragma once
// The "Silver" look: the Fusion style with a light silver palette. Failure is silent.

class QApplication;

namespace kestran::app {

void ApplySilverLook(QApplication &app);

} // namespace kestran::app
