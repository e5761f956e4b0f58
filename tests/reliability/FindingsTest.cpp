// What the reliability checks found, kept as plain regression tests.

#include "platform/Clock.h"
#include "profiles/IniFile.h"
#include "profiles/TempFolder.h"
#include "sim/CallJournal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace kestran::reliability {
namespace {

// The endless PER run of the window made the simulated bench's journal grow without end.
TEST(Findings, JournalKeepsOnlyTheMostRecentCalls) {
    sim::CallJournal journal;
    const uint32_t total = sim::CallJournal::kCapacity * 3 + 7;
    for (uint32_t tick = 0; tick < total; ++tick)
        journal.Add({.op = sim::Op::ReadMemory, .tick = tick});

    const std::vector<sim::Call> &calls = journal.Calls();
    ASSERT_LE(calls.size(), sim::CallJournal::kCapacity);
    ASSERT_GE(calls.size(), sim::CallJournal::kCapacity / 2);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].tick, total - calls.size() + i) << i;
}

// A profile that is a named pipe blocked start-up for good; one that links to a device
// without end was read until memory ran out.
TEST(Findings, ProfilesThatAreNoRegularFilesReadAsEmpty) {
    profiles::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.path() / "zero.ini");
    for (const char *name : {"pipe.ini", "zero.ini"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(profiles::IniFile::Load(folder.path() / name).ReadString("common", "x"));
    }
}

} // namespace
} // namespace kestran::reliability
