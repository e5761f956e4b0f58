#pragma once
// Which adapter a front end works with, decided from the adapter library beside its
// executable. The simulated bench is chosen only when there is no library file at all: a
// library that is present but unusable is reported with its reason and never passes for a
// bench.

#include "link/AdapterLibrary.h"
#include "link/dll/LibraryHeader.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kestran::link::dll {

inline constexpr const char *kLibraryFileName = "QV_USB2.15.DLL";
inline constexpr const char *kBridge32FileName = "kestran-bridge32.exe";
inline constexpr const char *kBridge64FileName = "kestran-bridge64.exe";

// A library loaded into this process, or why it could not be.
struct LoadResult {
    std::unique_ptr<AdapterLibrary> library;
    std::string failure; // the loader's error code or the missing ordinal; empty on success
};

using LibraryLoader = std::function<LoadResult(const std::filesystem::path &library)>;

struct AdapterChoice {
    enum class Kind {
        Simulated, // no library file: the simulated bench, and the front end says so
        InProcess, // `library` is the adapter library, loaded into this process
        Bridge,    // the library is of the other bitness: start `bridge`, which serves it
        Unusable,  // `reason` says why; commands see no adapter (NoAdapter)
    };
    Kind kind = Kind::Simulated;
    std::unique_ptr<AdapterLibrary> library;
    std::filesystem::path bridge;
    std::string reason;
};

// Where a library this program could load runs: in it, or in the bridge of its bitness, where
// a library that crashes takes only the bridge down.
enum class LibraryProcess { ThisProgram, Bridge };

// Looks for the library in `folder` (the executable's; empty when it cannot be told), reads
// its header, and loads it with `load` when `self` can and `process` lets it. Never throws.
AdapterChoice ChooseAdapter(const std::filesystem::path &folder, const LibraryHeader &self,
                            const LibraryLoader &load,
                            LibraryProcess process = LibraryProcess::ThisProgram);

} // namespace kestran::link::dll
