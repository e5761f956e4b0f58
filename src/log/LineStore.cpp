/*
 * Packs lines end to end into heap blocks and keeps a block number and offset for each, from which
 * a line's length is worked out on reading. Append is the only way in: Replace cuts the store back
 * with Truncate, then appends the new lines and the saved tail. Views from Line and Block point
 * into the blocks, so they survive appends but not the removal of their lines.
 */
#include "log/LineStore.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kestran::log {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Whole huge pages come on huge-page boundaries and are offered as huge pages where the system
// has them: a long run then takes one page fault per block instead of one per 4 KiB page.
char *Allocate(size_t capacity) {
    void *bytes = nullptr;
#ifdef __linux__
    // The madvise result is ignored because it is only a hint. Memory from posix_memalign and from
    // malloc can both be released with free, which FreeBytes relies on.
    if (capacity % kHugePage == 0 && posix_memalign(&bytes, kHugePage, capacity) == 0)
        madvise(bytes, capacity, MADV_HUGEPAGE);
#endif
    if (bytes == nullptr)
        bytes = std::malloc(capacity);
    if (bytes == nullptr)
        throw std::bad_alloc();
    return static_cast<char *>(bytes);
}

} // namespace

void LineStore::FreeBytes::operator()(char *bytes) const {
    std::free(bytes);
}

// At least 1, because NewBlock divides by it.
LineStore::LineStore(size_t blockBytes) : blockBytes_(std::max(blockBytes, size_t{1})) {}

LineStore::Bytes LineStore::NewBlock(size_t need) const {
    // Rounds up to whole blocks: with blocks of 16 bytes, a need of 17 gives 32 / 16 * 16 = 32.
    const size_t capacity = (need + blockBytes_ - 1) / blockBytes_ * blockBytes_;
    Bytes block;
    block.data.reset(Allocate(capacity));
    block.capacity = capacity;
    return block;
}

std::string_view LineStore::Line(size_t index) const {
    if (index >= Count())
        return {};
    const Place place = places_[index];
    const Bytes &block = blocks_[place.block];
    // A line ends where the next one in its block starts, or at the block's filled size. With
    // "abc" at offset 0 and the next line at 4, 4 - 0 - 1 leaves 3 bytes without the '\n'.
    const size_t end = index + 1 < Count() && places_[index + 1].block == place.block
                           ? places_[index + 1].offset
                           : block.size;
    return {block.data.get() + place.offset, end - place.offset - 1};
}

std::string_view LineStore::Block(size_t index) const {
    const Bytes &block = blocks_[index];
    return {block.data.get(), block.size};
}

void LineStore::Append(std::string_view utf8) {
    const size_t need = utf8.size() + 1;
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < need)
        blocks_.push_back(NewBlock(need));
    Bytes &block = blocks_.back();
    places_.push_back(
        {static_cast<uint32_t>(blocks_.size() - 1), static_cast<uint32_t>(block.size)});
    std::memcpy(block.data.get() + block.size, utf8.data(), utf8.size());
    block.data[block.size + utf8.size()] = '\n';
    block.size += need;
    // Line needs the new place and the grown size, so this comes last. Only a strictly longer line
    // takes over, which keeps the first of equals.
    if (!longest_ || utf8.size() > Line(*longest_).size())
        longest_ = Count() - 1;
}

// The lines after the edit are taken out and appended again: cheap where the operator
// usually types, at the end of the log.
void LineStore::Replace(size_t first, size_t count, std::span<const std::string> lines) {
    // Clamped before count, so that Count() - first cannot wrap below zero.
    first = std::min(first, Count());
    count = std::min(count, Count() - first);
    // A copy, because the appends below may overwrite the bytes these lines occupy.
    std::string tail;
    for (size_t line = first + count; line < Count(); ++line)
        tail.append(Line(line)).push_back('\n');
    Truncate(first);
    for (const std::string &line : lines)
        Append(line);
    for (std::string_view rest = tail; !rest.empty();) {
        const size_t end = rest.find('\n');
        Append(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
}

void LineStore::Truncate(size_t count) {
    if (count >= Count())
        return;
    const Place place = places_[count];
    // The block holding the first removed line stays, even when cut to size 0, so later appends
    // fill it again.
    blocks_.resize(place.block + 1);
    blocks_.back().size = place.offset;
    places_.resize(count);
    // A longest line before the cut is still the longest; only a removed one costs a full scan.
    if (longest_ && *longest_ >= count)
        FindLongest();
}

void LineStore::Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    places_ = {};
    longest_.reset();
}

size_t LineStore::Footprint() const {
    size_t bytes = places_.size() * sizeof(Place);
    for (const Bytes &block : blocks_)
        bytes += block.capacity;
    return bytes;
}

void LineStore::FindLongest() {
    longest_.reset();
    for (size_t line = 0; line < Count(); ++line)
        if (!longest_ || Line(line).size() > Line(*longest_).size())
            longest_ = line;
}

} // namespace kestran::log
