#pragma once
// Fits a page to its scroll box: the page fills what the box shows, the given windows (logs,
// the chart) take the room beyond the designed size, and the box scrolls only where the page's
// fixed controls reach further than it shows.

#include <vector>

// How a window takes the room beyond the page's designed width: it moves right by `shift` of
// it and grows by `grow` of it (fractions); `down`: it reaches down to the page's bottom.

class QScrollArea;
class QWidget;

namespace kestran::app {

struct Stretch {
    QWidget *widget = nullptr;
    double shift = 0;
    double grow = 1;
    bool down = true;
};

void FitPageToScrollBox(QScrollArea &box, int designedWidth, std::vector<Stretch> stretched);

// Shrinks a window that would not fit its screen's free area (a small screen or a large
// scaling), frame included, and moves it into that area.
void FitWindowToScreen(QWidget &window);

} // namespace kestran::app
