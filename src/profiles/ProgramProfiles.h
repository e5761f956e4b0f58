#pragma once
// The profile folder a program reads unless told another: "config" in the program's folder.
// The Windows package brings its sample profiles in "samples" there instead, so that unpacking
// a newer package over an older one never touches "config": at start, each sample is copied
// into "config" where no file of its name is. A profile the operator edited or added survives
// every upgrade; a sample the operator deleted comes back (as the Linux build's samples do).

#include <filesystem>

namespace kestran::profiles {

inline constexpr const char *kProfileFolderName = "config";
inline constexpr const char *kSampleFolderName = "samples";

// "config" in `programFolder`, with the samples added that it lacks. A sample that cannot be
// copied is left out: the folder's scan then tells what it holds.
std::filesystem::path ProgramProfileFolder(const std::filesystem::path &programFolder);

} // namespace kestran::profiles
