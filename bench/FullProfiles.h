#pragma once
// A profile folder at the table's full capacity: every list of every file as long as the
// chip record holds, the worst start-up an operator can give the window.

#include <filesystem>

namespace kestran::bench {

// Writes `count` profile files chip00.ini... into `folder` (created when missing).
void WriteFullProfiles(const std::filesystem::path &folder, int count);

} // namespace kestran::bench
