#include "profiles/ProgramProfiles.h"

#include "platform/UserFolder.h"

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

// The samples of an installed program, or empty where the program is not installed.
fs::path InstalledSamples(const fs::path &programFolder) {
    if (programFolder.filename() != "bin")
        return {};
    const fs::path samples = programFolder.parent_path() / "share" / "kestran";
    std::error_code error;
    return fs::is_directory(samples, error) ? samples : fs::path();
}

// The folder `name`: beside the program, seeded from `portableSamples`; for an installed
// program in the user's folder, seeded from its installed samples of that name (which are
// read as they are where the user has no folder).
fs::path ProgramFolder(const fs::path &programFolder, const char *name,
                       const fs::path &portableSamples) {
    const fs::path installed = InstalledSamples(programFolder);
    if (installed.empty())
        return SeededFolder(programFolder / name, portableSamples);
    const fs::path user = platform::UserFolder("XDG_CONFIG_HOME", ".config", "LOCALAPPDATA");
    if (user.empty())
        return installed / name;
    return SeededFolder(user / name, installed / name);
}

} // namespace

fs::path ProgramProfileFolder(const fs::path &programFolder) {
    return ProgramFolder(programFolder, kProfileFolderName, programFolder / kSampleFolderName);
}

fs::path ProgramPlanFolder(const fs::path &programFolder) {
    return ProgramFolder(programFolder, kPlanFolderName,
                         programFolder / kSampleFolderName / kPlanFolderName);
}

} // namespace kestran::profiles
