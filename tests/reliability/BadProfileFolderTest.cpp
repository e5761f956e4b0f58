// Start-up of the main window on profile folders that are broken in every way an operator's
// disk can break them: each gives the state or the error that start-up documents.

#include "app/window/Unit1.h"
#include "platform/Clock.h"
#include "profiles/ProfileFolder.h"
#include "profiles/TempFolder.h"
#include "sim/SimulatedBench.h"
#include "support/QtTestEnvironment.h"

#include <QComboBox>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>

using namespace kestran::app;

namespace kestran::reliability {
namespace {

namespace fs = std::filesystem;
using profiles::TempFolder;

// Compared as a whole, leading space included, so a change to the window's text has to be made
// here too.
const char kNoFolder[] = " Don't find config folder !Please Check Path!";

// Pin n of a profile, with registers that convert.
std::string PinSection(int n) {
    // A register text holds a single bit digit, so the bit has to stay below 10; pin 13 gets bit
    // 5.
    const std::string bit = std::to_string(n % 8);
    return "[ITEM" + std::to_string(n) + "]\nname=P" + std::to_string(n) + "\ngpio=800586[" + bit +
           "]\noen=800582[" + bit + "]\nie=800581[" + bit + "]\noutput=800583[" + bit + "]\n";
}

// Puts one count into all four lists, with a name for entry 0 only. It adds no [ITEMn] section, so
// with a positive count the caller must append pins or start-up fails at [ITEM0].
std::string Counts(const std::string &count) {
    return "[common]\nGPIO_CNT=" + count + "\n[power_lever]\ncnt=" + count +
           "\nname0=10dBm\n[rf_mode]\ncnt=" + count +
           "\nname0=BLE_2M\n[pm]\nwake_up_io_cnt=" + count + "\nname0=PA1\n";
}

// What a check may look at after start-up. It only refers to the form and the messages, which must
// outlive it.
struct Window {
    TForm1 &form;
    const QStringList &messages;
    const profiles::CHIP_S &Record(int i) const { return form.Station().ProfileAt(i); }
    QStringList Items(const QComboBox &list) const {
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.itemText(i);
        return items;
    }
};

// One broken folder and its outcome: `make` runs before the window exists, `check` after it has
// started.
struct FolderCase {
    const char *name;
    // Lays out <base>/config (or what stands in its place).
    std::function<void(const TempFolder &base)> make;
    // The state after start-up; empty when start-up must fail with `error` in its text.
    std::function<void(const Window &)> check;
    // Null means that start-up must succeed. When it is set, `check` is not called and can be left
    // empty.
    const char *error = nullptr;
};

void WriteConfig(const TempFolder &base, const std::string &name, const std::string &text) {
    // An existing folder is no error here, so a case can call this once for each of its files.
    fs::create_directories(base.path() / "config");
    base.Write("config/" + name, text);
}

// A listed file that reads as no profile at all: every value its default.
void ExpectListedEmpty(const Window &w, const QString &name) {
    EXPECT_TRUE(w.messages.isEmpty());
    // The list goes by the name in the folder, so the file appears in it even though nothing could
    // be read from it.
    EXPECT_EQ(w.Items(*w.form.ComboBox7), QStringList{name});
    const profiles::CHIP_S &record = w.Record(0);
    EXPECT_EQ(record.file_name, name.toStdString());
    EXPECT_EQ(record.GPIO_CNT, 0);
    EXPECT_EQ(record.swire_laddr, 0);
    EXPECT_EQ(record.pm_buttons[0].name, "Default");
    EXPECT_EQ(w.form.ComboBox5->count(), 0);
}

// The names become parts of test names, so they must be unique and made of letters and digits.
const FolderCase kCases[] = {
    {"ConfigIsAFile", [](const TempFolder &base) { base.Write("config", "[common]\n"); },
     [](const Window &w) {
         // A plain file in the folder's place is treated as a missing folder: one message, an
         // empty list and no exception.
         EXPECT_EQ(w.messages, QStringList{kNoFolder});
         EXPECT_EQ(w.form.ComboBox7->count(), 0);
     }},
    {"DanglingLink",
     [](const TempFolder &base) {
         fs::create_directories(base.path() / "config");
         // The link has no target, yet its own name ends in .ini and is listed.
         fs::create_symlink(base.path() / "gone", base.path() / "config/gone.ini");
     },
     [](const Window &w) { ExpectListedEmpty(w, "gone.ini"); }},
    {"NamedPipe",
     [](const TempFolder &base) {
         fs::create_directories(base.path() / "config");
         // Opening a pipe for reading normally waits for a writer, and none ever comes; a plain
         // open would hang start-up.
         ASSERT_EQ(::mkfifo((base.path() / "config/pipe.ini").c_str(), 0600), 0);
     },
     [](const Window &w) { ExpectListedEmpty(w, "pipe.ini"); }},
    {"LinkToEndlessDevice",
     [](const TempFolder &base) {
         fs::create_directories(base.path() / "config");
         // This device never reaches an end, so reading until end of file would not finish.
         fs::create_symlink("/dev/zero", base.path() / "config/zero.ini");
     },
     [](const Window &w) { ExpectListedEmpty(w, "zero.ini"); }},
    {"FolderNamedIni",
     [](const TempFolder &base) { fs::create_directories(base.path() / "config/x.ini"); },
     [](const Window &w) { ExpectListedEmpty(w, "x.ini"); }},
    {"TenMegabyteProfile",
     [](const TempFolder &base) {
         // Ten million bytes stay under the limit of 16777216, so the file must be read. The
         // sections that matter come last, after the filler.
         std::string text = "[filler]\n";
         for (int n = 0; text.size() < 10'000'000; ++n)
             text += "key" + std::to_string(n) + "=" + std::string(100, 'v') + "\n";
         WriteConfig(base, "big.ini",
                     text + "[common]\nGPIO_CNT=1\nswire_laddr=1\n" + PinSection(0));
     },
     [](const Window &w) {
         EXPECT_EQ(w.Record(0).swire_laddr, 1);
         EXPECT_EQ(w.Items(*w.form.ComboBox5), QStringList{"P0"});
     }},
    {"BinaryGarbage",
     [](const TempFolder &base) {
         // The fixed seed makes the same 1048576 bytes on every run, so a failure can be repeated.
         std::mt19937 random(5);
         std::string bytes(1 << 20, '\0');
         for (char &byte : bytes)
             byte = static_cast<char>(random());
         WriteConfig(base, "garbage.ini", bytes);
     },
     [](const Window &w) { ExpectListedEmpty(w, "garbage.ini"); }},
    {"HundredGigabyteSparseProfile",
     [](const TempFolder &base) {
         // A good profile comes first in the order, so the error must name the second file and not
         // simply the first one listed.
         WriteConfig(base, "a.ini", "[common]\nswire_laddr=1\n");
         WriteConfig(base, "zz.ini", "");
         // Only the length is set, to 100 GiB; no data is written. The 64-bit operand keeps the
         // shift from overflowing an int.
         fs::resize_file(base.path() / "config/zz.ini", uintmax_t{100} << 30);
     },
     {},
     "zz.ini: larger than 16777216 bytes, the most a profile file may hold"},
    {"HundredThousandSections",
     [](const TempFolder &base) {
         std::string text;
         for (int n = 0; n < 100000; ++n)
             text += "[s" + std::to_string(n) + "]\nk=" + std::to_string(n) + "\n";
         // The wanted section comes after 100000 others, and in a different case from the usual
         // [common] and swire_laddr, so the lookup has to ignore case.
         WriteConfig(base, "many.ini", text + "[COMMON]\nSwire_Laddr=2\n");
     },
     [](const Window &w) {
         EXPECT_EQ(w.Record(0).swire_laddr, 2);
         EXPECT_EQ(w.form.Station().Mailbox().Text(profiles::Slot::Command), "c0000007");
     }},
    {"LargestCountsWithoutPins",
     [](const TempFolder &base) { WriteConfig(base, "max.ini", Counts("2147483647")); },
     {},
     "max.ini [ITEM0] gpio: \"Default\""},
    {"LargestCountsAreCutToTheTables",
     [](const TempFolder &base) {
         // 0x7FFFFFFF is 2147483647, the same count as in the case before. Here every pin that is
         // left after the cut has its section, so each register converts and start-up succeeds.
         std::string text = Counts("0x7FFFFFFF");
         for (int n = 0; n < profiles::kMaxPins; ++n)
             text += PinSection(n);
         WriteConfig(base, "max.ini", text);
     },
     [](const Window &w) {
         EXPECT_EQ(w.Record(0).GPIO_CNT, profiles::kMaxPins);
         EXPECT_EQ(w.form.ComboBox5->count(), profiles::kMaxPins);
         EXPECT_EQ(w.form.ComboBox2->count(), profiles::kMaxPowerLevels);
         // Only name0 is in the file, so the other 99 names inside the cut count read as
         // "Default".
         EXPECT_EQ(w.form.ComboBox2->itemText(99), "Default");
         EXPECT_EQ(w.form.ComboBox3->count(), profiles::kMaxRfModes);
         EXPECT_EQ(w.form.ComboBox8->count(), profiles::kMaxWakeUpIos);
         // The note shows the count in decimal though the file has it in hexadecimal. Only a part
         // is looked for, because the other lists were cut as well.
         EXPECT_TRUE(w.form.statusBar()->currentMessage().contains("GPIO_CNT 2147483647"));
     }},
    {"SmallestCounts",
     [](const TempFolder &base) { WriteConfig(base, "min.ini", Counts("-2147483648")); },
     [](const Window &w) {
         // The smallest int32_t is stored unchanged. It has no positive counterpart in that type,
         // so code that uses the count must not negate it.
         EXPECT_EQ(w.Record(0).GPIO_CNT, INT32_MIN);
         EXPECT_EQ(w.Record(0).rf_modes.cnt, INT32_MIN);
         // A negative count must leave each list empty, although the file has an entry 0 for the
         // names.
         for (const QComboBox *list :
              {w.form.ComboBox5, w.form.ComboBox2, w.form.ComboBox3, w.form.ComboBox8})
             EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
     }},
    {"ThousandProfileFiles",
     [](const TempFolder &base) {
         for (int n = 0; n < 1000; ++n) {
             char name[16];
             // Four digits with leading zeros make name order equal number order, so the first
             // twenty are p0000.ini to p0019.ini.
             std::snprintf(name, sizeof name, "p%04d.ini", n);
             WriteConfig(base, name, "[common]\nswire_laddr=" + std::to_string(n % 3) + "\n");
         }
     },
     [](const Window &w) {
         EXPECT_EQ(w.form.ComboBox7->count(), profiles::kMaxProfiles);
         EXPECT_EQ(w.form.ComboBox7->itemText(19), "p0019.ini");
         // 19 % 3 is 1, which shows that the last entry was read from its own file.
         EXPECT_EQ(w.Record(19).swire_laddr, 1);
         EXPECT_EQ(w.form.statusBar()->currentMessage(),
                   "1000 profile files found; the first 20 are listed");
     }},
    {"NamesThatAreNotUtf8",
     [](const TempFolder &base) {
         WriteConfig(base, "a.ini", "[common]\nswire_laddr=2\n");
         // The bytes FF and FE never occur in UTF-8, so the name cannot be decoded as such.
         WriteConfig(base, "chip\xff\xfe.ini", "[common]\nswire_laddr=1\n");
     },
     [](const Window &w) {
         // Stops the check before it asks for entry 1 when that entry is not there.
         ASSERT_EQ(w.form.ComboBox7->count(), 2);
         // Only the ending is compared, since the two odd bytes have no exact form in a QString.
         // The record keeps the name's bytes as they are.
         EXPECT_TRUE(w.form.ComboBox7->itemText(1).endsWith(".ini"));
         EXPECT_EQ(w.Record(1).file_name, "chip\xff\xfe.ini");
         EXPECT_EQ(w.Record(1).swire_laddr, 1);
     }},
    {"CrlfBomAndQuotes",
     [](const TempFolder &base) {
         // Puts several habits of editors into one file: a UTF-8 byte order mark before the first
         // section, CR LF line ends, both kinds of quotes, and spaces around the equals sign and
         // after the value. A mark left in place would hide [common], and a CR left at a line's
         // end would get into the values.
         WriteConfig(base, "win.ini",
                     "\xEF\xBB\xBF[common]\r\nGPIO_CNT=\"1\"\r\nswire_laddr = '1' \r\n"
                     "[ITEM0]\r\nname=\"PB 4\"\r\ngpio='800586[1]'\r\noen=800582[1]\r\n"
                     "ie=\"800581[1]\"\r\noutput=800583[1]\r\n[PA]\r\npa_pin=\"PB:n\"\r\n");
     },
     [](const Window &w) {
         const profiles::CHIP_S &record = w.Record(0);
         EXPECT_EQ(record.swire_laddr, 1);
         EXPECT_EQ(record.pins[0].name, "PB 4");
         EXPECT_EQ(record.pins[0].gpio.reg, "800586");
         EXPECT_EQ(record.pins[0].ie.bit, 1);
         // The section is written [PA] here, so this value arrives only if section names are
         // matched without regard to case.
         EXPECT_EQ(record.pa_pin, "PB:n");
         EXPECT_EQ(w.Items(*w.form.ComboBox5), QStringList{"PB 4"});
     }},
};

// GoogleTest finds this through the parameter's type and prints the name in its reports instead of
// the object's bytes.
void PrintTo(const FolderCase &c, std::ostream *out) {
    *out << c.name;
}

class BadProfileFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BadProfileFolder, StartUpGivesTheDocumentedStateOrError) {
    const FolderCase &c = GetParam();
    TempFolder base;
    // The folder must be complete before the form is built, because the constructor reads the
    // profiles.
    c.make(base);
    platform::ManualClock clock;
    // The station borrows the bench and the clock, and the form refers to the station and the
    // messages. Declared in this order, they are destroyed after the form that uses them.
    sim::SimulatedBench bench(clock);
    station::Station station(station::Backend::Borrow(bench, clock, &bench));
    QStringList messages;
    const FormOptions options{station, QString::fromStdString(base.path().string()),
                              [&messages](const QString &text) { messages << text; }};

    const auto begin = std::chrono::steady_clock::now();
    std::unique_ptr<TForm1> form;
    std::string error;
    // Only ProfileError is an expected way to fail; any other exception leaves the test body and
    // is reported as a failure.
    try {
        form = std::make_unique<TForm1>(options);
    } catch (const profiles::ProfileError &e) {
        error = e.what();
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    // The time is printed for the reader and not compared with a limit.
    std::cout << "start-up " << c.name << ": " << elapsed.count() << " ms\n";

    if (c.error != nullptr) {
        // The constructor threw before the assignment, so form is still null.
        EXPECT_EQ(form, nullptr);
        // Looks for a part of the message, so a case can give just the piece that matters, as the
        // one for max.ini does.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    // Stops before form is dereferenced and shows the error that kept it from being built.
    ASSERT_NE(form, nullptr) << error;
    c.check({*form, messages});
}

INSTANTIATE_TEST_SUITE_P(Reliability, BadProfileFolder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FolderCase> &info) {
                             // Names each test after its case instead of its index, so a case can
                             // be picked by name in a filter.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kestran::reliability
