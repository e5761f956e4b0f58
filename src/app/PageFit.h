#pragma once
// Fits a page to its scroll box: the page fills what the box shows, the given windows (logs,
// the chart) reach down to the page's bottom, and the box scrolls only where the page's
// fixed controls reach lower than it shows.

#include <vector>

class QScrollArea;
class QWidget;

void FitPageToScrollBox(QScrollArea &box, std::vector<QWidget *> stretchedDown);
