#pragma once
// The lines of a page log, kept compact enough for a night-long run of a million lines.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestran::log {

// Lines as UTF-8 in blocks of 2 MiB, each line ended by '\n', and where each one starts: the
// text's own size plus 9 bytes a line. Blocks never move, so an append costs the same with ten
// lines present as with ten million. A line never straddles two blocks: one that does not fit
// in the rest of a block opens the next, and one longer than a block gets a block of its own.
class LineStore {
public:
    static constexpr size_t kBlockBytes = size_t{2} << 20;

    // Smaller blocks let a test reach a block's end with a few lines.
    explicit LineStore(size_t blockBytes = kBlockBytes);

    size_t Count() const { return places_.size(); }
    // The line without its '\n'; empty past the end.
    std::string_view Line(size_t index) const;
    // Every line with its '\n', as a file holds them, one block at a time.
    size_t BlockCount() const { return blocks_.size(); }
    std::string_view Block(size_t index) const;

    // One line, which must hold no '\n'.
    void Append(std::string_view utf8);
    // Puts `lines` in the place of `count` lines from `first`; both are held to the lines
    // there are.
    void Replace(size_t first, size_t count, std::span<const std::string> lines);
    void Clear();

    // The first of the lines with the most bytes; none in an empty store.
    std::optional<size_t> Longest() const { return longest_; }
    // The memory the store holds: its blocks and the start of each line.
    size_t Footprint() const;

private:
    struct FreeBytes {
        void operator()(char *bytes) const;
    };
    struct Bytes {
        std::unique_ptr<char[], FreeBytes> data;
        size_t size = 0;
        size_t capacity = 0;
    };
    struct Place {
        uint32_t block;
        uint32_t offset;
    };
    Bytes NewBlock(size_t need) const;
    void Truncate(size_t count);
    void FindLongest();

    size_t blockBytes_;
    std::vector<Bytes> blocks_;
    std::deque<Place> places_;
    std::optional<size_t> longest_;
};

} // namespace kestran::log
