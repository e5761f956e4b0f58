#pragma once
// Text the operator or a profile gave, made fit for a message: a control byte would end the
// message early (NUL) or garble the terminal, so each is written as an escape instead.

#include <string>
#include <string_view>

namespace kestran::platform {

// `text` with TAB, LF and CR as \t, \n, \r and every other byte below 0x20, and DEL, as \xNN
// (NUL is \x00); all other bytes as they are.
std::string PrintableText(std::string_view text);

} // namespace kestran::platform
