#pragma once
// Which lines of a page's log say that a command failed, so that a front end can set them
// apart: the link check's and the command sequence's failure lines, and the ID burning's,
// flash's, USB boards' and PA's.

#include <string_view>

namespace kestran::station {

bool IsFailureLine(std::string_view line);

} // namespace kestran::station
