/*
 * Tops up the profile folder from the samples beside it and returns the profile folder's path,
 * whatever became of the copying.
 */
#include "profiles/ProgramProfiles.h"

namespace kestran::profiles {

std::filesystem::path ProgramProfileFolder(const std::filesystem::path &programFolder) {
    namespace fs = std::filesystem;
    const fs::path profiles = programFolder / kProfileFolderName;
    std::error_code error;
    fs::directory_iterator sample(programFolder / kSampleFolderName, error);
    // With no readable sample folder nothing is created, so the returned path may name a folder
    // that does not exist.
    if (error)
        return profiles;
    fs::create_directories(profiles, error);
    for (; !error && sample != fs::directory_iterator(); sample.increment(error)) {
        std::error_code ignored;
        // A dangling link is the operator's file too: symlink_status does not follow it.
        if (!fs::exists(fs::symlink_status(profiles / sample->path().filename(), ignored)))
            fs::copy_file(sample->path(), profiles / sample->path().filename(), ignored);
    }
    return profiles;
}

} // namespace kestran::profiles
