#pragma once
// A script of clicks that drives the window where no test program reaches it, as in the
// Windows build's checks under wine: KESTRAN_CLICK_SCRIPT names its file; the operator never
// sets it. One step a line, each taken once the one before is done:
//   click NAME       clicks the button of that object name; done when the bench is idle
//   type NAME TEXT   gives the line edit of that object name TEXT
//   trigger NAME     triggers the menu item of that object name (a Bench menu fault)
//   cycles N         done when the PER chart shows N cycles
//   save-chart FILE  saves the PER page's chart as a PNG picture with its caption to FILE
//   grab FILE        saves a PNG picture of the window as it is drawn now to FILE
//   report FILE      writes the status bar and the pages' logs to FILE
//   quit             ends the program
// A step that cannot be taken ends the program with status 3, saying why on standard error.
// False, after saying why, when the file cannot be read.

class QString;

namespace kestran::app {

class TForm1;

inline constexpr int kClickScriptFailed = 3;

bool RunClickScript(const QString &path, TForm1 &form);

} // namespace kestran::app
