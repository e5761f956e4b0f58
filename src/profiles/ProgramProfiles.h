#pragma once
// The profile folder a program reads unless told another: "config" in the program's folder;
// and the folder of test plans it offers first: "plans" there.
// The Windows package brings its sample profiles in "samples" there instead, and its sample
// plans in "samples/plans", so that unpacking a newer package over an older one never touches
// "config" or "plans": at start, each sample is copied where no file of its name is. A profile
// or plan the operator edited or added survives every upgrade; a sample the operator deleted
// comes back (as the Linux build's samples do).
// An installed program (in "bin" with "share/kestran" beside it, as the Debian package puts
// it) cannot write beside itself: its folders are "config" and "plans" in the user's
// $XDG_CONFIG_HOME/kestran (~/.config/kestran), seeded the same way from share/kestran's.

#include <filesystem>

namespace kestran::profiles {

inline constexpr const char *kProfileFolderName = "config";
inline constexpr const char *kPlanFolderName = "plans";
inline constexpr const char *kSampleFolderName = "samples";

// "config" in `programFolder`, with the samples added that it lacks. A sample that cannot be
// copied is left out: the folder's scan then tells what it holds.
std::filesystem::path ProgramProfileFolder(const std::filesystem::path &programFolder);
// "plans" in `programFolder`, with the sample plans and limits added that it lacks.
std::filesystem::path ProgramPlanFolder(const std::filesystem::path &programFolder);

} // namespace kestran::profiles
