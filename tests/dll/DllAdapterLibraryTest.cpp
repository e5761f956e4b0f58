// The binding over the loader shim, against the stand-in library: on 32-bit x86 against its
// __stdcall and its __cdecl build, elsewhere against the one calling convention there is.

#include "link/dll/DllAdapterLibrary.h"
#include "profiles/TempFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace kestran::link::dll {
namespace {

const std::filesystem::path kStandinDir = STANDIN_DIR;

// Base names without an extension, since Library() adds ".so". On __i386__ there are two, so each
// TEST_P below runs twice there and once elsewhere.
std::vector<std::string> Variants() {
#if defined(__i386__)
    return {"standin_adapter", "standin_adapter_cdecl"};
#else
    return {"standin_adapter"};
#endif
}

// The stand-in's call log in a folder of the test's own.
class DllAdapterLibraryTest : public ::testing::TestWithParam<std::string> {
protected:
    profiles::TempFolder folder;
    // Built from folder, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    std::filesystem::path log = folder.path() / "calls.log";

    // SetUp runs before the test body, so the variable is set by the time Load() brings the
    // library in. The final 1 makes setenv replace a value inherited from the shell.
    void SetUp() override { ::setenv("KESTRAN_STANDIN_LOG", log.c_str(), 1); }
    void TearDown() override { ::unsetenv("KESTRAN_STANDIN_LOG"); }

    std::filesystem::path Library() const { return kStandinDir / (GetParam() + ".so"); }

    // The check on the failure text is an EXPECT because an ASSERT can't be used in a function
    // that returns a value. A failed load therefore still returns, with the pointer as Load left
    // it, and callers must check it for null before use.
    std::unique_ptr<AdapterLibrary> Load() {
        LoadResult result = DllAdapterLibrary::Load(Library());
        EXPECT_EQ(result.failure, "");
        return std::move(result.library);
    }

    // Reads the whole log at once. A log file that was not created gives an empty string too,
    // which HandleZeroNeverReachesTheLibrary relies on.
    std::string Calls() const {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_P(DllAdapterLibraryTest, EveryOperationReachesItsOrdinalWithItsArgumentsInOrder) {
    std::unique_ptr<AdapterLibrary> library = Load();
    ASSERT_NE(library, nullptr);
    // The two opens give different handles, 0x101 and 0x202. The register, Swire and memory calls
    // below use the first and the flash calls the second, so the log shows whether each handle was
    // passed through.
    const Handle evk = library->OpenAdapter(0xFFFF);
    const Handle board = library->OpenUsbTarget(1);
    EXPECT_EQ(evk, 0x101u);
    EXPECT_EQ(board, 0x202u);

    const uint8_t probe = 0x10;
    uint8_t echo = 0;
    EXPECT_EQ(library->WriteRegister(evk, 0xB2, &probe, 1, 1), 1);
    // The last two arguments differ here, 1 and 4, so swapping them would show in the log. echo
    // starts at 0, so the 0x10 checked next must have been written by this call.
    EXPECT_EQ(library->ReadRegister(evk, 0xB2, &echo, 1, 4), 1);
    EXPECT_EQ(echo, 0x10);
    EXPECT_EQ(library->SwireCommand(evk, 0x100C03, 1, 0xF00, 0, 0), 1);
    EXPECT_EQ(library->SetSwireMode(6), 1);

    const uint8_t code = 0x04;
    // Starts as the bitwise complement of 0x04, so a read that left even one bit untouched would
    // not compare equal.
    uint8_t readBack = 0xFB;
    EXPECT_EQ(library->WriteMemory(evk, 0xC0000007, 1, &code), 1);
    EXPECT_EQ(library->PrepareRead(evk), 1);
    EXPECT_EQ(library->ReadMemory(evk, 0xC0000007, 1, &readBack), 1);
    EXPECT_EQ(readBack, 0x04);

    const uint8_t id[2] = {0xA5, 0x3C};
    uint8_t idBack[2] = {0, 0};
    EXPECT_EQ(library->EraseFlashSector(board, 0x1F7000), 1);
    EXPECT_EQ(library->WriteFlash(board, 0x1F7000, id, 2), 1);
    EXPECT_EQ(library->ReadFlash(board, 0x1F7000, idBack, 2), 1);
    EXPECT_EQ(idBack[0], 0xA5);
    EXPECT_EQ(idBack[1], 0x3C);

    // The log is compared as one text, so a missing, extra or reordered call fails as surely as a
    // wrong argument. Bytes stand in square brackets, and "->" marks those the library handed
    // back.
    EXPECT_EQ(Calls(), "OpenAdapter(0xFFFF) = 0x101\n"
                       "OpenUsbTarget(0x1) = 0x202\n"
                       "WriteRegister(0x101, 0xB2, [10], 1, 1) = 1\n"
                       "ReadRegister(0x101, 0xB2, -> [10], 1, 4) = 1\n"
                       "SwireCommand(0x101, 0x100C03, 1, 0xF00, 0, 0) = 1\n"
                       "SetSwireMode(6) = 1\n"
                       "WriteMemory(0x101, 0xC0000007, 1, [04]) = 1\n"
                       "PrepareRead(0x101) = 1\n"
                       "ReadMemory(0x101, 0xC0000007, 1, -> [04]) = 1\n"
                       "EraseFlashSector(0x202, 0x1F7000) = 1\n"
                       "WriteFlash(0x202, 0x1F7000, [A5 3C], 2) = 1\n"
                       "ReadFlash(0x202, 0x1F7000, -> [A5 3C], 2) = 1\n");
}

TEST_P(DllAdapterLibraryTest, HandleZeroNeverReachesTheLibrary) {
    std::unique_ptr<AdapterLibrary> library = Load();
    ASSERT_NE(library, nullptr);
    // Filled with a pattern so that a refused read that wrote into the buffer anyway would show in
    // the check after the loop.
    uint8_t buffer[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    AdapterLibrary &l = *library;
    // Nine calls pass handle 0. The last passes a handle that is not zero but a null buffer, which
    // the binding must refuse in the same way.
    const std::function<int32_t()> refused[] = {
        [&] { return l.ReadMemory(0, 0x8006, 1, buffer); },
        [&] { return l.WriteMemory(0, 0x8006, 1, buffer); },
        [&] { return l.EraseFlashSector(0, 0x1F7000); },
        [&] { return l.ReadFlash(0, 0x1F7000, buffer, 2); },
        [&] { return l.WriteFlash(0, 0x1F7000, buffer, 2); },
        [&] { return l.WriteRegister(0, 0xB2, buffer, 1, 1); },
        [&] { return l.ReadRegister(0, 0xB2, buffer, 1, 4); },
        [&] { return l.SwireCommand(0, 0xB3, 1, 0xF00, 0, 0); },
        [&] { return l.PrepareRead(0); },
        [&] { return l.ReadMemory(0x101, 0x8006, 1, nullptr); },
    };
    // A refused call returns 0, and LastCallFailed is asked right after each one because it speaks
    // of the latest call only.
    for (const auto &call : refused) {
        EXPECT_EQ(call(), 0);
        // A call never made is known not to have acted.
        EXPECT_TRUE(l.LastCallFailed());
    }
    EXPECT_EQ(buffer[0], 0x5A);
    // An empty log proves that the refusals came from the binding and not from the library, and
    // that loading alone logs nothing.
    EXPECT_EQ(Calls(), "");

    // What the library itself returns says nothing that is known: a call it took has not
    // failed, whatever its result.
    l.ReadMemory(0x999, 0x8006, 1, buffer);
    EXPECT_FALSE(l.LastCallFailed());
}

TEST_P(DllAdapterLibraryTest, EveryOtherOrdinalIsATrap) {
    const std::filesystem::path library = Library();
    const std::string log = this->log;
    // The statement runs in a child process, which the trap is expected to end. It goes to the
    // loader directly, and MAKEINTRESOURCEA makes GetProcAddress look up ordinal 3 rather than a
    // name. The empty pattern accepts whatever the child prints.
    EXPECT_DEATH(
        {
            const HMODULE module = LoadLibraryExW(library.wstring().c_str(), nullptr, 0);
            GetProcAddress(module, MAKEINTRESOURCEA(3))();
        },
        "");
    // Nothing the child changed in memory comes back to this process, so the log file is the
    // evidence that the trap, and not some other crash, ended it.
    std::ifstream file(log);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "TRAP ordinal 3");
}

INSTANTIATE_TEST_SUITE_P(Conventions, DllAdapterLibraryTest, ::testing::ValuesIn(Variants()));

TEST(DllAdapterLibraryLoad, NamesWhatStoodInTheWay) {
    profiles::TempFolder folder;
    struct Case {
        const char *what;
        std::filesystem::path library;
        std::string failure;
    };
    const Case cases[] = {
        {"missing file", folder.path() / "absent.dll",
         "QV_USB2.15.DLL could not be loaded: the loader's error 126 (a library it needs is "
         "missing)"},
        {"not a library", folder.Write("QV_USB2.15.DLL", "MZ but nothing more"),
         "QV_USB2.15.DLL could not be loaded: the loader's error 193 (not a library this "
         "program can load)"},
        {"an ordinal missing", kStandinDir / "standin_adapter_without45.so",
         "QV_USB2.15.DLL has no operation at ordinal 45 (SetSwireMode)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = DllAdapterLibrary::Load(c.library);
        // A failed load gives both a null library and a reason. Load() in the fixture relies on
        // the reverse, an empty reason when the load worked.
        EXPECT_EQ(result.library, nullptr);
        EXPECT_EQ(result.failure, c.failure);
    }
}

TEST(DllAdapterLibraryLoad, TheStandInBesideTheProgramIsChosenInProcess) {
    profiles::TempFolder folder;
    // The copy is renamed to kLibraryFileName because ChooseAdapter is given only the folder and
    // has to find the library in it by name.
    std::filesystem::copy_file(kStandinDir / "standin_adapter.so",
                               folder.path() / kLibraryFileName);
    const AdapterChoice choice =
        ChooseAdapter(folder.path(), ThisProgram(), &DllAdapterLibrary::Load);
    EXPECT_EQ(choice.kind, AdapterChoice::Kind::InProcess);
    // Stops the test here on a null library, since the next line calls through it. That call shows
    // that the chosen library really works and was not merely found.
    ASSERT_NE(choice.library, nullptr);
    EXPECT_EQ(choice.library->OpenAdapter(0xFFFF), 0x101u);
}

} // namespace
} // namespace kestran::link::dll
