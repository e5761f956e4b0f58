#pragma once
// Profile and log text is 8-bit text in the system code page; these convert it at the
// boundary to the widgets and back.

#include <QString>

#include <string>
#include <string_view>

namespace kestran::app {

QString ToQString(std::string_view text);
std::string ToStdString(const QString &text);

// The operator's locale's decimal separator as the log writes it: '.' where it is no ASCII
// character.
char LocaleDecimalSeparator();

} // namespace kestran::app
