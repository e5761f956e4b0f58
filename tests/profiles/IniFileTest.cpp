/*
 * Checks the INI reader from text and from files: how names match, how values are trimmed and
 * unquoted, how numbers are read, and which files are refused. Most tests parse a short text and
 * ask for single keys, where a key that is not there gives nullopt or the caller's default. The
 * tests near the end go through Load with files in a temporary folder, because the size cap and
 * the encodings are checked there.
 */
#include "profiles/IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace kestran::profiles {
namespace {

using Text = std::optional<std::string>;

// Blanks are dropped around names, inside the section's brackets and around the value, and letter
// case doesn't count on either side of the lookup.
TEST(IniFile, NamesMatchWithoutRegardToCaseAndBlanks) {
    const IniFile ini("  [ Common ]  \n  GPIO_cnt  =  12  \n[PA]\nENABLE=1\n");
    EXPECT_EQ(ini.ReadString("common", "gpio_CNT"), Text("12"));
    EXPECT_EQ(ini.ReadString("COMMON", "GPIO_CNT"), Text("12"));
    EXPECT_EQ(ini.ReadInteger("pa", "enable", 0), 1);
    EXPECT_EQ(ini.ReadString("common", "missing"), std::nullopt);
    EXPECT_EQ(ini.ReadString("missing", "GPIO_CNT"), std::nullopt);
}

// Quotes come off as one matching pair after trimming, which is how a value can keep its outer
// blanks. A lone or mixed quote stays. A ';' starts a comment just at the beginning of a line, so
// "3 ; note" is kept whole, and a line without '=' holds no key, unlike "k=", which holds an empty
// value.
TEST(IniFile, ValueTexts) {
    struct Case {
        std::string line;
        Text value;
    };
    const Case cases[] = {
        {"k=plain", "plain"},
        {"k=  padded\t ", "padded"},
        {"k=", ""},
        {"k=   ", ""},
        {"k=\"deep with retension \"", "deep with retension "},
        {"k=' quoted '", " quoted "},
        {"k=\"mixed'", "\"mixed'"},
        {"k=\"", "\""},
        {"k=\"\"", ""},
        {"k=\"\"x\"\"", "\"x\""}, // only one pair is removed
        {"k=3 ; note", "3 ; note"},
        {"k=a=b", "a=b"},
        {"k=value \\", "value \\"},
        {"; k=commented", std::nullopt},
        {"   ;k=commented", std::nullopt},
        {"k", std::nullopt},
    };
    for (const Case &c : cases) {
        const IniFile ini("[s]\n" + c.line + "\n");
        EXPECT_EQ(ini.ReadString("s", "k"), c.value) << c.line;
    }
}

// A backslash at the end is part of the value, and the next line is read as a key of its own.
TEST(IniFile, NoContinuationLines) {
    const IniFile ini("[s]\nk=first \\\nnext=second\n");
    EXPECT_EQ(ini.ReadString("s", "k"), Text("first \\"));
    EXPECT_EQ(ini.ReadString("s", "next"), Text("second"));
}

// Sections of the same name are not merged: [S] repeats [s], so its keys are not found, not even
// "only", which the first section lacks.
TEST(IniFile, FirstSectionAndFirstKeyWin) {
    const IniFile ini("[s]\nk=1\nK=2\n[other]\nk=3\n[S]\nk=4\nonly=5\n");
    EXPECT_EQ(ini.ReadString("s", "k"), Text("1"));
    EXPECT_EQ(ini.ReadString("other", "k"), Text("3"));
    EXPECT_EQ(ini.ReadString("s", "only"), std::nullopt);
}

// The first section counts by its header alone, so a later one with keys does not stand in for it.
TEST(IniFile, AnEmptyFirstSectionStillWins) {
    const IniFile ini("[s]\n[S]\nk=1\n");
    EXPECT_EQ(ini.ReadString("s", "k"), std::nullopt);
}

// The original is gone when the lookups run, so a copy that still pointed into the original's text
// would fail here.
TEST(IniFile, CopiesOutliveTheOriginal) {
    IniFile copy;
    IniFile moved;
    {
        const IniFile original("[s]\nk=v\n");
        copy = original;
        // Moves from a second copy, because the original is const.
        IniFile temporary = original;
        moved = std::move(temporary);
    }
    EXPECT_EQ(copy.ReadString("s", "k"), Text("v"));
    EXPECT_EQ(moved.ReadString("s", "k"), Text("v"));
}

TEST(IniFile, KeysBeforeAnySectionBelongToNone) {
    const IniFile ini("k=0\n[s]\nk=1\n");
    EXPECT_EQ(ini.ReadString("", "k"), std::nullopt);
    EXPECT_EQ(ini.ReadString("s", "k"), Text("1"));
}

TEST(IniFile, LineEndingsAndByteOrderMark) {
    // A mark left in place would become part of the first line, and [s] would not be seen as a
    // header.
    const IniFile crlf("\xEF\xBB\xBF[s]\r\na=1\r\nb = two \r\n");
    EXPECT_EQ(crlf.ReadString("s", "a"), Text("1"));
    EXPECT_EQ(crlf.ReadString("s", "b"), Text("two"));
    const IniFile noFinalNewline("[s]\na=1");
    EXPECT_EQ(noFinalNewline.ReadString("s", "a"), Text("1"));
}

// Every kind of line end, alone and mixed, reads the same lines.
TEST(IniFile, LineEndsOfEveryKind) {
    // The comment and the two c keys show that lines end where they should: if a line end were
    // missed after "; c=3", the comment would swallow [t] and its key.
    const std::string lines[] = {"[s]", "a=1", "", "b = two ", "; c=3", "[t]", "c=3"};
    for (const char *end : {"\n", "\r\n", "\r", "\n\r"}) {
        std::string content;
        for (const std::string &line : lines)
            content += line + end;
        const IniFile ini(content);
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        EXPECT_EQ(ini.ReadString("s", "a"), Text("1"));
        EXPECT_EQ(ini.ReadString("s", "b"), Text("two"));
        EXPECT_EQ(ini.ReadString("s", "c"), std::nullopt);
        EXPECT_EQ(ini.ReadString("t", "c"), Text("3"));
    }
    // Changes the kind of line end from line to line, so the reader can't settle on the first one
    // it meets.
    const IniFile mixed("[s]\ra=1\nb=2\r\nc=3\rd=4");
    for (const auto &[key, value] : {std::pair{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}})
        EXPECT_EQ(mixed.ReadString("s", key), Text(value)) << key;
}

// The long key is looked up in capitals, so matching without case has to cover its full length.
TEST(IniFile, LongLinesAreKeptWhole) {
    const std::string name(300, 'x');
    const IniFile ini("[s]\nname=" + name + "\n" + std::string(5000, 'k') + "=long key\n");
    EXPECT_EQ(ini.ReadString("s", "name"), name);
    EXPECT_EQ(ini.ReadString("s", std::string(5000, 'K')), Text("long key"));
}

// Hexadecimal, written with 0x or $, may fill all 32 bits, so FFFFFFFF reads as -1, while a
// decimal number above 2147483647 gives the default. Anything after the number spoils it, as in "3
// ; note", but quotes are removed first, so "5" in quotes reads as 5.
TEST(IniFile, Integers) {
    struct Case {
        std::string value;
        int32_t expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+7", 7},
        {"0x10", 16},
        {"0X1f", 31},
        {"$10", 16},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99}, // out of range
        {"0x", 99},
        {"0x1G", 99},
        {"", 99},
        {"true", 99},
        {"3 ; note", 99},
        {"3.5", 99},
        {"\"5\"", 5},
    };
    for (const Case &c : cases) {
        const IniFile ini("[s]\nk=" + c.value + "\n");
        // No case holds the number 99, so that result means the default was taken.
        EXPECT_EQ(ini.ReadInteger("s", "k", 99), c.expected) << c.value;
    }
    EXPECT_EQ(IniFile("").ReadInteger("s", "k", -7), -7);
}

// Truth goes by the number: anything but zero is true, -1 included, while the words "true" and
// "yes" are not numbers and give false here.
TEST(IniFile, Booleans) {
    struct Case {
        std::string value;
        bool expected;
    };
    const Case cases[] = {{"0", false},   {"1", true},     {"2", true},    {"-1", true},
                          {"0x0", false}, {"true", false}, {"yes", false}, {"", false}};
    for (const Case &c : cases) {
        const IniFile ini("[s]\nk=" + c.value + "\n");
        EXPECT_EQ(ini.ReadBool("s", "k", false), c.expected) << c.value;
    }
    EXPECT_TRUE(IniFile("").ReadBool("s", "k", true));
}

TEST(IniFile, LoadsAFile) {
    TempFolder folder;
    const IniFile ini = IniFile::Load(folder.Write("chip.ini", "[common]\r\nswire_laddr=2\r\n"));
    EXPECT_EQ(ini.ReadInteger("common", "swire_laddr", 0), 2);
}

// A path that cannot be read as a file is no error: the lookup then finds nothing, as with an
// empty file.
TEST(IniFile, FolderOrMissingOrDanglingPathReadsAsEmpty) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "x.ini");
    // The link's target is never created, so the link exists but leads nowhere.
    std::filesystem::create_symlink(folder.path() / "nowhere.ini", folder.path() / "link.ini");
    for (const char *name : {"x.ini", "link.ini", "missing.ini"}) {
        const IniFile ini = IniFile::Load(folder.path() / name);
        EXPECT_EQ(ini.ReadString("common", "GPIO_CNT"), std::nullopt) << name;
    }
}

// A sparse file claims its size without taking the disk: the cap is checked before reading.
TEST(IniFile, FilesAboveTheCapAreRefused) {
    TempFolder folder;
    const std::filesystem::path atCap = folder.Write("at-cap.ini", "[common]\nswire_laddr=1\n");
    // Growing the file fills it with NUL bytes. A file of exactly the cap is still accepted, and
    // the key before the filler still reads.
    std::filesystem::resize_file(atCap, kMaxIniFileBytes);
    EXPECT_EQ(IniFile::Load(atCap).ReadInteger("common", "swire_laddr", 0), 1);
    // One byte above the cap, and 100 GiB, which would be far too much to read before refusing.
    for (const uintmax_t size : {kMaxIniFileBytes + 1, uintmax_t{100} << 30}) {
        const std::filesystem::path big = folder.Write("big.ini", "[common]\n");
        std::filesystem::resize_file(big, size);
        EXPECT_THROW(IniFile::Load(big), IniFileTooLarge) << size;
    }
}

// UTF-16 with its mark ("Unicode", as Windows editors save it) reads as the platform's own
// INI functions read it; text in wider units that is not read would hold no key: it is
// refused, its encoding named.
TEST(IniFile, UnicodeFilesAreReadAndOtherWideEncodingsRefused) {
    TempFolder folder;
    const std::string text = "[common]\r\nswire_laddr=1\r\n[power_lever]\r\nname0=7dbm\r\n";
    // Appends each character of text to the given mark as one unit of unitBytes, the character's
    // byte first for little-endian and last for big-endian. Filling the rest with NULs is right
    // because text is plain ASCII: '[' becomes 5B 00 or 00 5B.
    const auto wide = [&](std::string mark, bool bigEndian, size_t unitBytes) {
        for (const char c : text) {
            std::string unit(unitBytes, '\0');
            unit[bigEndian ? unitBytes - 1 : 0] = c;
            mark += unit;
        }
        return mark;
    };
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const IniFile read = IniFile::Load(
            folder.Write("unicode.ini", wide(bigEndian ? "\xFE\xFF" : "\xFF\xFE", bigEndian, 2)));
        EXPECT_EQ(read.ReadInteger("common", "swire_laddr", 0), 1);
        EXPECT_EQ(read.ReadString("power_lever", "name0"), "7dbm");
    }

    const std::string refusal = " text, which the profile reader does not read; save it as ANSI "
                                "or UTF-8";
    // Unmarked UTF-16 and UTF-32 are refused for their encoding; marked UTF-16 is refused just
    // when it does not decode, with the reason in brackets. The lone surrogate follows the two
    // bytes of the mark and two for each of the 52 characters, so it is reported at byte 106.
    struct Case {
        std::string name;
        std::string content;
        std::string message;
    } refused[] = {
        {"UnmarkedUtf16", wide("", false, 2), "UTF-16 (little-endian)" + refusal},
        {"Utf32", wide(std::string("\xFF\xFE\0\0", 4), false, 4),
         "UTF-32 (little-endian)" + refusal},
        {"OddLength", wide("\xFF\xFE", false, 2) + "x",
         "UTF-16 (little-endian) text that does not read (an odd number of bytes); save it "
         "again as Unicode, ANSI or UTF-8"},
        {"LoneSurrogate", wide("\xFE\xFF", true, 2) + "\xD8\x3D",
         "UTF-16 (big-endian) text that does not read (a surrogate without its pair at byte " +
             std::to_string(2 + 2 * text.size()) + "); save it again as Unicode, ANSI or UTF-8"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        try {
            IniFile::Load(folder.Write("wide.ini", c.content));
            // Fails a case whose file loads after all.
            ADD_FAILURE() << "read";
        } catch (const IniFileEncoding &error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    const IniFile marked =
        IniFile::Load(folder.Write("mark.ini", "\xEF\xBB\xBF[common]\nswire_laddr=1\n"));
    EXPECT_EQ(marked.ReadInteger("common", "swire_laddr", 0), 1);
}

// The last of 100000 sections and a value of ten million characters after them show that neither
// count nor length is cut short when the text is given directly.
TEST(IniFile, LargeFilesLoad) {
    std::string content;
    for (int n = 0; n < 100000; ++n)
        content += "[ITEM" + std::to_string(n) + "]\nname=P" + std::to_string(n) + "\n";
    content += "[pm]\nname0=" + std::string(10'000'000, 'w') + "\n";
    const IniFile ini(content);
    EXPECT_EQ(ini.ReadString("item99999", "NAME"), Text("P99999"));
    // A missing key gives size 0 and a failed check here, instead of an exception.
    EXPECT_EQ(ini.ReadString("pm", "name0").value_or("").size(), 10'000'000u);
}

} // namespace
} // namespace kestran::profiles
