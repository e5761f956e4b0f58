#include "link/dll/AdapterChoice.h"
#include "dll/HeaderBytes.h"
#include "link/dll/NoAdapter.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestran::link::dll {
namespace {

// Passed in as the running program's own kind, so both Windows builds can be tried whatever
// platform the test itself is built for.
const LibraryHeader kWindows64{BinaryFormat::Pe, Processor::X86_64, 0};
const LibraryHeader kWindows32{BinaryFormat::Pe, Processor::X86, 0};

// A folder beside a program, and a loader that records what it was asked to load.
class AdapterChoiceTest : public ::testing::Test {
protected:
    profiles::TempFolder folder;
    std::vector<std::filesystem::path> loaded;
    // What the next load returns. A test fills it in before calling ChooseAdapter.
    LoadResult loadResult;

    // The lambda holds this, so it must not outlive the fixture. The result is moved out because
    // it owns the library, which makes it good for one load per test.
    LibraryLoader Loader() {
        return [this](const std::filesystem::path &path) {
            loaded.push_back(path);
            return std::move(loadResult);
        };
    }

    void PlaceLibrary(const std::string &bytes) { folder.Write(kLibraryFileName, bytes); }
};

TEST_F(AdapterChoiceTest, NoLibraryFileIsTheSimulatedBench) {
    const AdapterChoice choice = ChooseAdapter(folder.path(), kWindows64, Loader());
    EXPECT_EQ(choice.kind, AdapterChoice::Kind::Simulated);
    EXPECT_TRUE(loaded.empty());
}

// 0x8664 is the PE machine number of x86-64 and matches the program's kind, so the loader is
// called, once, with the full path in the folder.
TEST_F(AdapterChoiceTest, ALibraryOfThisProgramsKindIsLoadedInProcess) {
    PlaceLibrary(PeFile(0x8664));
    loadResult.library = std::make_unique<NoAdapter>();
    const AdapterChoice choice = ChooseAdapter(folder.path(), kWindows64, Loader());
    EXPECT_EQ(choice.kind, AdapterChoice::Kind::InProcess);
    EXPECT_NE(choice.library, nullptr);
    EXPECT_EQ(loaded, std::vector{folder.path() / kLibraryFileName});
}

TEST_F(AdapterChoiceTest, ALoadFailureIsReportedAsTheLoaderGaveIt) {
    PlaceLibrary(PeFile(0x014C));
    // Kept in a local because loadResult is moved from during the call and can no longer be
    // compared with afterwards.
    const std::string failure = "QV_USB2.15.DLL has no operation at ordinal 45 (SetSwireMode)";
    loadResult.failure = failure;
    const AdapterChoice choice = ChooseAdapter(folder.path(), kWindows32, Loader());
    EXPECT_EQ(choice.kind, AdapterChoice::Kind::Unusable);
    EXPECT_EQ(choice.reason, failure);
    EXPECT_EQ(choice.library, nullptr);
}

// Also one of this program's bitness that is to run apart from it.
TEST_F(AdapterChoiceTest, ALibraryOfTheOtherBitnessGoesToItsBridge) {
    struct Case {
        uint16_t machine;
        LibraryHeader self;
        const char *bridge;
        LibraryProcess process = LibraryProcess::ThisProgram;
    };
    // The bridge follows the library's machine, not the program's: 0x014C, 32-bit x86, takes the
    // 32-bit bridge under either program. The first two cases need one because the bitness
    // differs, the next two because a bridge was asked for, and the last for both reasons.
    const Case cases[] = {
        {0x014C, kWindows64, kBridge32FileName},
        {0x8664, kWindows32, kBridge64FileName},
        {0x8664, kWindows64, kBridge64FileName, LibraryProcess::Bridge},
        {0x014C, kWindows32, kBridge32FileName, LibraryProcess::Bridge},
        {0x014C, kWindows64, kBridge32FileName, LibraryProcess::Bridge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bridge);
        // A new folder for each case keeps one case's bridge file from being found by the next.
        profiles::TempFolder beside;
        beside.Write(kLibraryFileName, PeFile(c.machine));
        // Two bytes are no complete program, so the choice depends on the bridge file being there
        // and not on its contents.
        beside.Write(c.bridge, "MZ");
        const AdapterChoice choice = ChooseAdapter(beside.path(), c.self, Loader(), c.process);
        EXPECT_EQ(choice.kind, AdapterChoice::Kind::Bridge);
        EXPECT_EQ(choice.bridge, beside.path() / c.bridge);
    }
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AdapterChoiceTest, AnUnusableLibraryIsNamedWithWhatWasFound) {
    struct Case {
        const char *what;
        std::string bytes;
        LibraryHeader self;
        std::string reason;
        LibraryProcess process = LibraryProcess::ThisProgram;
    };
    // The expected format comes from the program's kind: an ELF file is refused under Windows for
    // having no PE header, and a PE file under Linux for not being ELF. In the first case the
    // bitness matches, so it is the request to run apart that makes the missing bridge fatal.
    const Case cases[] = {
        {"64-bit library to run apart, no bridge", PeFile(0x8664), kWindows64,
         "QV_USB2.15.DLL is to run in kestran-bridge64.exe, which is not beside it",
         LibraryProcess::Bridge},
        {"32-bit library, no bridge", PeFile(0x014C), kWindows64,
         "QV_USB2.15.DLL is built for 32-bit x86, this program for x86-64, and "
         "kestran-bridge32.exe, which would serve the library, is not beside it"},
        {"64-bit library, no bridge", PeFile(0x8664), kWindows32,
         "QV_USB2.15.DLL is built for x86-64, this program for 32-bit x86, and "
         "kestran-bridge64.exe, which would serve the library, is not beside it"},
        {"ARM64 library", PeFile(0xAA64), kWindows64,
         "QV_USB2.15.DLL is built for machine 0xAA64, which no Kestran program can load"},
        {"text file", "not a library", kWindows64,
         "QV_USB2.15.DLL is not a Windows library (no PE header)"},
        {"empty file", "", kWindows32, "QV_USB2.15.DLL is not a Windows library (no PE header)"},
        {"ELF on Windows", ElfFile(62), kWindows64,
         "QV_USB2.15.DLL is not a Windows library (no PE header)"},
        {"PE on Linux",
         PeFile(0x8664),
         {BinaryFormat::Elf, Processor::X86_64, 0},
         "QV_USB2.15.DLL is not an ELF shared object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        profiles::TempFolder beside;
        beside.Write(kLibraryFileName, c.bytes);
        const AdapterChoice choice = ChooseAdapter(beside.path(), c.self, Loader(), c.process);
        EXPECT_EQ(choice.kind, AdapterChoice::Kind::Unusable);
        EXPECT_EQ(choice.reason, c.reason);
    }
    EXPECT_TRUE(loaded.empty());
}

// An empty folder joined with the file name would give a relative path, looked up in the current
// directory. The choice must be Unusable, not Simulated, because nobody could look for the
// library.
TEST_F(AdapterChoiceTest, AFolderThatCannotBeToldIsNotTheCurrentOne) {
    const AdapterChoice choice = ChooseAdapter({}, kWindows64, Loader());
    EXPECT_EQ(choice.kind, AdapterChoice::Kind::Unusable);
    EXPECT_EQ(choice.reason, "the program's own folder cannot be told, so QV_USB2.15.DLL cannot "
                             "be looked for");
}

} // namespace
} // namespace kestran::link::dll
