#pragma once
// Where a window of the main window's opens: over the middle of the main window the first
// time, whole on its screen, and where the operator left it after that.

#include <QSize>

class QWidget;

namespace kestran::app {

// Shows, raises and activates `window`, placed over `owner` when it opens the first time, at
// `opening` (its own size or size hint when empty) as far as the screen has room.
void ShowOver(QWidget &window, const QWidget &owner, QSize opening = {});

} // namespace kestran::app
