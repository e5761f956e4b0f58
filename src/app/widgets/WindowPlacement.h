#pragma once
// Where a window of the main window's opens: over the middle of the main window the first
// time, whole on its screen, and where the operator left it after that.

class QWidget;

namespace kestran::app {

// Shows, raises and activates `window`, placed over `owner` when it opens the first time.
void ShowOver(QWidget &window, const QWidget &owner);

} // namespace kestran::app
