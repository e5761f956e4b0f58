#pragma once
// The limited figures' part of a report page: for each, a table of its spread and capability,
// and the data of its histogram and control charts, which the page's script draws.

#include "campaign/Json.h"
#include "results/report/LimitedFigures.h"

#include <string>
#include <vector>

namespace kestran::results {

std::string LimitedFiguresSection(const std::vector<LimitedFigure> &figures);

// An array, one object a figure, in the order of the section's canvases.
void WriteLimitedFiguresJson(campaign::JsonWriter &json, const std::vector<LimitedFigure> &figures);

// "PER of per-mid at 2440 MHz".
std::string FigureTitle(const LimitedFigure &figure);

// Four significant digits: "0.0512", "-61.25", "1.2e+04".
std::string FigureNumber(double value);

} // namespace kestran::results
