/*
 * Decides from the file beside the program whether the adapter library is loaded here, served by a
 * bridge, reported as unusable, or replaced by the simulated bench. ChooseAdapter goes from cheap
 * checks to costly ones: folder, file, header, processor, and only then the loader. A library that
 * cannot or shall not run in this process goes to ThroughBridge, which looks for the matching
 * bridge program. Each refusal ends in Unusable with a sentence for the operator.
 */
#include "link/dll/AdapterChoice.h"

#include <fstream>

namespace kestran::link::dll {

namespace {

const std::string kLibrary = kLibraryFileName;

AdapterChoice Unusable(std::string reason) {
    AdapterChoice choice;
    choice.kind = AdapterChoice::Kind::Unusable;
    choice.reason = std::move(reason);
    return choice;
}

std::string WrongFormat(BinaryFormat expected) {
    if (expected == BinaryFormat::Pe)
        return kLibrary + " is not a Windows library (no PE header)";
    return kLibrary + " is not an ELF shared object";
}

// The library is of another bitness than this program, or is to run apart from it: only a
// bridge of its bitness can serve it.
AdapterChoice ThroughBridge(const std::filesystem::path &folder, const LibraryHeader &library,
                            const LibraryHeader &self) {
    // ChooseAdapter has already turned away Processor::Other, so whatever is not X86 takes the
    // 64-bit bridge.
    const char *name = library.processor == Processor::X86 ? kBridge32FileName : kBridge64FileName;
    std::error_code error;
    // With the error code overload a failed lookup does not throw; it counts as a bridge that is
    // not there.
    if (std::filesystem::is_regular_file(folder / name, error)) {
        AdapterChoice choice;
        choice.kind = AdapterChoice::Kind::Bridge;
        choice.bridge = folder / name;
        return choice;
    }
    // Equal processors mean that the caller asked for the bridge, so the message must not blame
    // the bitness.
    if (library.processor == self.processor)
        return Unusable(kLibrary + " is to run in " + name + ", which is not beside it");
    return Unusable(kLibrary + " is built for " + ProcessorName(library) + ", this program for " +
                    ProcessorName(self) + ", and " + name +
                    ", which would serve the library, is not beside it");
}

} // namespace

AdapterChoice ChooseAdapter(const std::filesystem::path &folder, const LibraryHeader &self,
                            const LibraryLoader &load, LibraryProcess process) {
    // An empty folder would look in the current one, which is not where the library belongs.
    if (folder.empty())
        return Unusable("the program's own folder cannot be told, so " + kLibrary +
                        " cannot be looked for");
    const std::filesystem::path path = folder / kLibraryFileName;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Tested before the error code, because status may set that code for a missing file as well.
    // The empty result has the default kind, Simulated.
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (error)
        return Unusable(kLibrary + " cannot be looked at: " + error.message());
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Unusable(kLibrary + " cannot be opened for reading");
    const LibraryHeader library = ReadLibraryHeader(file);
    if (library.format != self.format)
        return Unusable(WrongFormat(self.format));
    if (library.processor == Processor::Other)
        return Unusable(kLibrary + " is built for " + ProcessorName(library) +
                        ", which no Kestran program can load");
    // A library for another processor goes to a bridge whatever process says; process decides only
    // for one this program could load itself.
    if (library.processor != self.processor || process == LibraryProcess::Bridge)
        return ThroughBridge(folder, library, self);
    LoadResult loaded = load(path);
    // The missing pointer marks the failure, and the loader's own text becomes the reason.
    if (!loaded.library)
        return Unusable(loaded.failure);
    AdapterChoice choice;
    choice.kind = AdapterChoice::Kind::InProcess;
    choice.library = std::move(loaded.library);
    return choice;
}

} // namespace kestran::link::dll
