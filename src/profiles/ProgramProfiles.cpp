#include "profiles/ProgramProfiles.h"

namespace kestran::profiles {

namespace {

namespace fs = std::filesystem;

// `folder`, made where there are samples for it, with each sample file it lacks copied in.
fs::path SeededFolder(const fs::path &folder, const fs::path &samples) {
    std::error_code error;
    fs::directory_iterator sample(samples, error);
    if (error)
        return folder;
    fs::create_directories(folder, error);
    for (; !error && sample != fs::directory_iterator(); sample.increment(error)) {
        std::error_code ignored;
        if (!sample->is_regular_file(ignored))
            continue;
        // A dangling link is the operator's file too: symlink_status does not follow it.
        if (!fs::exists(fs::symlink_status(folder / sample->path().filename(), ignored)))
            fs::copy_file(sample->path(), folder / sample->path().filename(), ignored);
    }
    return folder;
}

} // namespace

fs::path ProgramProfileFolder(const fs::path &programFolder) {
    return SeededFolder(programFolder / kProfileFolderName, programFolder / kSampleFolderName);
}

fs::path ProgramPlanFolder(const fs::path &programFolder) {
    return SeededFolder(programFolder / kPlanFolderName,
                        programFolder / kSampleFolderName / kPlanFolderName);
}

} // namespace kestran::profiles
