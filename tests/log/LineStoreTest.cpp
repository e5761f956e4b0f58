// The store behind a page log: every line reads back as it went in, whichever block it landed
// in, and an edit in the middle leaves the lines around it whole. Small blocks bring the
// block ends within a few lines.

#include "log/LineStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestran::log {
namespace {

using Lines = std::vector<std::string>;

// Goes through Line() for each index, so it tests the line lookup, while Blocks() below tests the
// stored bytes.
Lines ReadAll(const LineStore &store) {
    Lines lines;
    for (size_t n = 0; n < store.Count(); ++n)
        lines.emplace_back(store.Line(n));
    return lines;
}

// What a file of the store's lines holds.
std::string Blocks(const LineStore &store) {
    std::string all;
    for (size_t n = 0; n < store.BlockCount(); ++n)
        all += store.Block(n);
    return all;
}

// The last line ends in '\n' like the rest, so the number of newlines equals the number of lines.
std::string AsFile(const Lines &lines) {
    std::string file;
    for (const std::string &line : lines)
        file += line + '\n';
    return file;
}

// Appends one line at a time, so the store divides the lines into blocks just as it would for a
// growing log.
LineStore Filled(const Lines &lines, size_t blockBytes) {
    LineStore store(blockBytes);
    for (const std::string &line : lines)
        store.Append(line);
    return store;
}

TEST(LineStore, ReadsBackEveryLineWhateverTheBlockSize) {
    struct Case {
        const char *name;
        size_t blockBytes;
        Lines lines;
        size_t blocks;
    };
    // Each line takes one byte more than its text, for the '\n'. With blocks of 8, "abc" and "def"
    // fill the first exactly, "ghijklm" the second, and "n" opens a third. The line of 21 takes 22
    // bytes and is not split: "ab" stays in the block before it, and "cd" and "ef" share the one
    // after. A size of 0 is accepted and counts as 1, so every line gets its own block.
    const Case cases[] = {
        {"all in one default block",
         LineStore::kBlockBytes,
         {"@ PER:0.019", "", "caf\xC3\xA9 "},
         1},
        // "abcdef\n" leaves 3 bytes of the first block, too few for "ghi\n".
        {"a line that does not fit opens the next block", 10, {"abcdef", "ghi", "jk"}, 2},
        {"lines that fill a block exactly", 8, {"abc", "def", "ghijklm", "n"}, 3},
        {"a line longer than a block gets blocks of its own",
         8,
         {"ab", std::string(21, 'x'), "cd", "ef"},
         3},
        {"empty lines only", 2, {"", "", "", ""}, 2},
        {"blocks of one byte", 0, {"a", "", "bc"}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LineStore store = Filled(c.lines, c.blockBytes);
        EXPECT_EQ(store.Count(), c.lines.size());
        EXPECT_EQ(ReadAll(store), c.lines);
        EXPECT_EQ(store.BlockCount(), c.blocks);
        EXPECT_EQ(Blocks(store), AsFile(c.lines));
        // An index one past the last line gives an empty text and no error.
        EXPECT_EQ(store.Line(c.lines.size()), "");
    }
}

TEST(LineStore, DefaultBlocksHoldTwoMebibytesOfLines) {
    LineStore store;
    // With its '\n' this makes 1024 bytes, and 2048 such lines come to 2,097,152, exactly one
    // default block. The empty line appended after the loop needs a single byte and still has to
    // open a second block.
    const std::string line(1023, '.');
    for (int n = 0; n < 2048; ++n)
        store.Append(line);
    EXPECT_EQ(store.BlockCount(), 1u);
    store.Append("");
    EXPECT_EQ(store.BlockCount(), 2u);
    EXPECT_EQ(store.Line(2047), line);
    EXPECT_EQ(store.Line(2048), "");
}

// Lines of 7 bytes and their '\n' fill blocks of 64 exactly: nothing is held beyond the
// text and 9 bytes a line.
TEST(LineStore, HoldsTheTextAndNineBytesALine) {
    // 64 lines of 8 bytes are 512 bytes, which is 8 full blocks of 64. The expected footprint is
    // 64 * 16 = 1024 bytes.
    const Lines lines(64, "1234567");
    const LineStore store = Filled(lines, 64);
    EXPECT_EQ(store.BlockCount(), 8u);
    EXPECT_EQ(store.Footprint(), lines.size() * (7 + 9));
}

TEST(LineStore, ReplaceLeavesTheLinesAroundTheEditWhole) {
    const Lines before = {"zero", "one", "two", "three", "four"};
    struct Case {
        const char *name;
        size_t first;
        size_t count;
        Lines lines;
        Lines after;
    };
    // Replace takes out `count` lines from `first` on and puts the new ones there, so a count of 0
    // only inserts. Values past the end are cut back: first 9 of five lines acts as 5, and 7 lines
    // from 4 on removes just one. The last case leaves a single empty line, which is not the same
    // as an empty store.
    const Case cases[] = {
        {"one line in the middle", 2, 1, {"TWO"}, {"zero", "one", "TWO", "three", "four"}},
        {"a line split in two", 1, 1, {"o", "ne"}, {"zero", "o", "ne", "two", "three", "four"}},
        {"two lines joined", 3, 2, {"threefour"}, {"zero", "one", "two", "threefour"}},
        {"lines taken out", 0, 2, {}, {"two", "three", "four"}},
        {"inserted before the first",
         0,
         0,
         {"new"},
         {"new", "zero", "one", "two", "three", "four"}},
        {"added after the last", 5, 0, {"five"}, {"zero", "one", "two", "three", "four", "five"}},
        {"a start past the end adds at the end",
         9,
         3,
         {"x"},
         {"zero", "one", "two", "three", "four", "x"}},
        {"a count past the end stops at the end",
         4,
         7,
         {"4", "5"},
         {"zero", "one", "two", "three", "4", "5"}},
        {"a long line in a short one's place",
         1,
         1,
         {std::string(30, 'L')},
         {"zero", std::string(30, 'L'), "two", "three", "four"}},
        {"everything", 0, 5, {""}, {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With blocks of 12, "zero" and "one" take 9 bytes, so "two" starts the second block,
        // "three" joins it and "four" starts a third. The edits therefore fall at the start, in
        // the middle and across the ends of blocks.
        LineStore store = Filled(before, 12);
        store.Replace(c.first, c.count, c.lines);
        EXPECT_EQ(ReadAll(store), c.after);
        EXPECT_EQ(Blocks(store), AsFile(c.after));
        // An append after the edit must land right behind the last line, which shows that the
        // store's count and last block are still usable.
        store.Append("appended");
        EXPECT_EQ(store.Line(c.after.size()), "appended");
    }
}

TEST(LineStore, ReplaceInAnEmptyStoreAddsTheLines) {
    LineStore store(4);
    // Asks to remove a line that does not exist, which must do no harm. The second line needs 7
    // bytes, more than a block of 4 holds.
    store.Replace(0, 1, Lines{"a", "bcdefg"});
    EXPECT_EQ(ReadAll(store), (Lines{"a", "bcdefg"}));
}

TEST(LineStore, LongestIsTheFirstLineWithTheMostBytes) {
    struct Case {
        const char *name;
        Lines lines;
        std::optional<size_t> longest;
    };
    // In the last case both texts have 5 bytes, because the accented letter takes two, so the
    // first one wins. Counting characters would give 4 against 5 and choose index 1.
    const Case cases[] = {
        {"none in an empty store", {}, std::nullopt},
        {"an empty line is the longest of empty lines", {"", ""}, 0},
        {"the first of equals", {"ab", "abc", "xyz", "a"}, 1},
        {"bytes count, not characters", {"caf\xC3\xA9", "cafes"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Filled(c.lines, 8).Longest(), c.longest);
    }
}

// The index has to stay right when the longest line is replaced, removed, pushed along by an
// insertion or beaten by a new line. After the first edit the lines are "a", "c", "bb", "longest",
// and removing the last makes "bb" at index 2 the longest.
TEST(LineStore, LongestFollowsEdits) {
    LineStore store = Filled({"a", "longest", "bb", "longest"}, 8);
    store.Replace(1, 1, Lines{"c"});
    EXPECT_EQ(store.Longest(), 3u); // the equal one after the edit
    store.Replace(3, 1, Lines{});
    EXPECT_EQ(store.Longest(), 2u); // the longest of those left, all before the edit
    store.Replace(0, 0, Lines{"a much longer line"});
    EXPECT_EQ(store.Longest(), 0u);
    store.Replace(3, 0, Lines{"the longest line of them all"});
    EXPECT_EQ(store.Longest(), 3u);
}

// After Clear the store must look like a new one, with no footprint left and no longest line.
// Numbering starts again at 0, so the line appended next is both the first and the longest.
TEST(LineStore, ClearLetsGoOfEveryBlockAndStartsAgain) {
    LineStore store = Filled({"one", "two", "three"}, 4);
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.BlockCount(), 0u);
    EXPECT_EQ(store.Footprint(), 0u);
    EXPECT_EQ(store.Longest(), std::nullopt);
    EXPECT_EQ(store.Line(0), "");
    store.Append("again");
    EXPECT_EQ(ReadAll(store), Lines{"again"});
    EXPECT_EQ(store.Longest(), 0u);
}

} // namespace
} // namespace kestran::log
