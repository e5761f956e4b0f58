#pragma once
// The fonts the window writes in: Tahoma as designed, and a fixed-width one for the logs. Where
// one is not installed (Tahoma off Windows, or under wine, which has no name for it Qt can
// find), the nearest sans-serif or fixed-width family that is, never the system's serif
// fallback.

#include <QFont>

namespace kestran::app {

// At `pixels` pixels.
QFont WindowFont(int pixels);
QFont FixedWidthFont(int pixels);

} // namespace kestran::app
