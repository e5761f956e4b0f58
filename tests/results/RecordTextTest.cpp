// Texts that come in a Windows code page (an operator typed so, a station.ini a Windows editor
// saved, a profile, a plan file or a serial named so) are recorded as UTF-8, and the runs so
// recorded reach the lab's server.

#include "PgSuite.h"
#include "cli/CliRun.h"

#include "platform/TextEncoding.h"
#include "profiles/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kestran::results {
namespace {

// Every text cell of every table of the SQLite file that is not UTF-8, as "table.column".
std::vector<std::string> CellsNotUtf8(const std::filesystem::path &file) {
    sqlite3 *db = nullptr;
    // Read-only without the create flag, so a missing database file is not made here by the check
    // itself.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto rows = [db](const std::string &sql, const auto &each) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            each(statement);
        sqlite3_finalize(statement);
    };
    std::vector<std::string> tables;
    // The names are collected to the end first, so this statement is finalized before the tables
    // themselves are read.
    rows("SELECT name FROM sqlite_master WHERE type = 'table'", [&](sqlite3_stmt *row) {
        // SQLite owns the returned text and may free it at the next step, so the name is copied
        // into a string.
        tables.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(row, 0)));
    });
    std::vector<std::string> bad;
    for (const std::string &table : tables)
        rows("SELECT * FROM " + table, [&](sqlite3_stmt *row) {
            for (int column = 0; column < sqlite3_column_count(row); ++column) {
                // The type is asked before the text is fetched, since fetching may convert the
                // cell. Integers, reals, blobs and NULLs are skipped, as they hold no text.
                if (sqlite3_column_type(row, column) != SQLITE_TEXT)
                    continue;
                // The length comes from SQLite and not from a terminator, so bytes after an
                // embedded NUL are checked too. The view is valid until the next step, which is
                // long enough for the check.
                const std::string_view text(
                    reinterpret_cast<const char *>(sqlite3_column_text(row, column)),
                    static_cast<size_t>(sqlite3_column_bytes(row, column)));
                if (!platform::IsUtf8(text))
                    bad.push_back(table + "." + sqlite3_column_name(row, column));
            }
        });
    sqlite3_close(db);
    return bad;
}

// Runs the command line with its settings, profiles and database in a temporary folder. SetUp must
// come before the first Run, because it points XDG_CONFIG_HOME at that folder.
class RecordText : public PgSuite {
protected:
    void SetUp() override {
        // The earlier value is kept, if there was one, because the environment belongs to the
        // whole test process and outlives this fixture.
        if (const char *settings = std::getenv("XDG_CONFIG_HOME"))
            settingsBefore_ = settings;
        ::setenv("XDG_CONFIG_HOME", (folder_.path() / "settings").c_str(), 1);
        std::filesystem::create_directories(folder_.path() / "settings" / "kestran");
        std::filesystem::create_directories(folder_.path() / "cfg");
    }
    // An unset variable is unset again, not set to an empty text, so later tests see the
    // environment as it was.
    void TearDown() override {
        if (settingsBefore_)
            ::setenv("XDG_CONFIG_HOME", settingsBefore_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // The options go in front of the caller's arguments, so that they precede the command's name.
    // Each call shares the one database, and its runs add up there.
    cli::CliRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--config", (folder_.path() / "cfg").string(), "--results",
                                   database_.string()});
        return cli::RunCliLines(args);
    }

    // Declared before database_, whose initializer reads the folder's path; members are
    // initialized in this order.
    profiles::TempFolder folder_;
    std::filesystem::path database_ = folder_.path() / "results.sqlite";
    std::optional<std::string> settingsBefore_;
};

TEST_F(RecordText, TextsInAWindowsCodePageAreRecordedAsUtf8AndReachTheServer) {
    // E4 is a-umlaut in Windows-1252. In UTF-8 it would open a three-byte sequence, and the n
    // after it cannot continue one, so the text is plainly not UTF-8.
    folder_.Write("settings/kestran/station.ini", "[station]\r\nname = b\xE4nk-1\r\n");
    std::ifstream sample(cli::kSampleConfig + "/kr2401.ini", std::ios::binary);
    std::string profile{std::istreambuf_iterator<char>(sample), {}};
    // The ten characters of name1=5dbm are replaced by the same text and a B1 byte. Were the entry
    // missing from the sample, find would give npos and replace would throw.
    profile.replace(profile.find("name1=5dbm"), 10, "name1=5dbm\xB1");
    folder_.Write("cfg/\xB5s.ini", profile);
    const std::string plan =
        folder_.Write("m\xFChle.plan", "[plan]\nname = M\xFChle final\n[step link]\nrun = swb-sp\n")
            .string();
    // The argument carries the same B1 byte as the profile's entry.
    EXPECT_EQ(Run({"--operator", "J\xFCrgen", "set-power", "5dbm\xB1"}).status, 0);
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this run
    // tells the two apart. The command is refused with status 2 and is still recorded, with its
    // reason.
    EXPECT_EQ(Run({"--operator", "J\xFCrgen", "set-channel", "24\x80"}).status, 2);
    EXPECT_EQ(Run({"--operator", "J\xFCrgen", "plan", plan, "--serial", "SN-\xE4"}).status, 0);
    EXPECT_EQ(CellsNotUtf8(database_), std::vector<std::string>{});
    // The station is found by its name as the settings spell it.
    EXPECT_EQ(Run({"results", "list", "--station", "b\xE4nk-1"}).out.size(), 5u);

    // Four runs are in the database by now: the two commands, the plan's one step and the plan
    // itself. The listing added none.
    const cli::CliRun sync = Run({"--results-server", cluster_->ConnInfo(), "results", "sync"});
    EXPECT_EQ(sync.status, 0);
    EXPECT_EQ(sync.err, cli::Lines{});
    // concat_ws skips NULLs but keeps empty texts. The first two rows therefore go from the
    // profile straight to the reason, and a run without a reason ends in a bare bar. No station is
    // filtered, so any further run in the table would change the text.
    EXPECT_EQ(cluster_->Query("SELECT string_agg(concat_ws('|', station, operator, profile, "
                              "serial, plan, plan_file, why), ' ; ' ORDER BY station_run) FROM "
                              "kestran.runs"),
              "b\xC3\xA4nk-1|J\xC3\xBCrgen|\xC2\xB5s.ini| ; "
              "b\xC3\xA4nk-1|J\xC3\xBCrgen|\xC2\xB5s.ini|'24\xE2\x82\xAC' is not a valid integer "
              "value ; "
              "b\xC3\xA4nk-1|J\xC3\xBCrgen|\xC2\xB5s.ini|SN-\xC3\xA4|M\xC3\xBChle final|"
              "m\xC3\xBChle.plan| ; "
              "b\xC3\xA4nk-1|J\xC3\xBCrgen|\xC2\xB5s.ini|SN-\xC3\xA4|M\xC3\xBChle final|"
              "m\xC3\xBChle.plan|");
    // Runs below 3 are the two single commands. The recorded command leaves out the options before
    // it, such as the operator.
    EXPECT_EQ(cluster_->Query("SELECT string_agg(command, ' ; ' ORDER BY station_run) FROM "
                              "kestran.runs WHERE station_run < 3"),
              "set-power 5dbm\xC2\xB1 ; set-channel 24\xE2\x82\xAC");
    EXPECT_EQ(cluster_->Query("SELECT count(*) FROM kestran.log_lines WHERE line = '@ Set Tx "
                              "Power:5dbm\xC2\xB1'"),
              "1");
}

} // namespace
} // namespace kestran::results
