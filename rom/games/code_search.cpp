#include "rom/games/code_search.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kestrivo::rom {

namespace {

// Large enough that a 32 MiB ROM takes few reads, small enough to keep the memory flat.
constexpr std::size_t block_size = 256 * 1024;

// Which patterns' anchors begin with each pair of bytes, so that one pass over a block finds the
// places of every pattern. A pass per pattern with memmem is somewhat quicker with glibc, but
// several times slower in the browser, whose C library's memmem is plain.
class AnchorIndex {
  public:
    explicit AnchorIndex(std::span<const CodePattern> patterns) {
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            const std::span<const std::uint8_t> anchor = patterns[k].anchor;
            if (anchor.empty()) continue;
            // A one-byte anchor begins every pair that starts with its byte.
            const unsigned seconds = anchor.size() > 1 ? 1 : 256;
            for (unsigned second = 0; second < seconds; ++second) {
                add(pair(anchor[0], anchor.size() > 1 ? anchor[1] : second), k);
            }
        }
        std::sort(entries_.begin(), entries_.end());
    }

    static unsigned pair(unsigned first, unsigned second) { return first | second << 8; }

    bool any(unsigned key) const { return (seen_[key / 64] >> (key % 64)) & 1u; }

    // The patterns whose anchors begin with that pair, in the order they were given.
    template <class Each>
    void each(unsigned key, Each&& each) const {
        auto at = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, 0});
        for (; at != entries_.end() && at->key == key; ++at) each(at->pattern);
    }

  private:
    struct Entry {
        unsigned key;
        std::size_t pattern;
        auto operator<=>(const Entry&) const = default;
    };

    void add(unsigned key, std::size_t pattern) {
        seen_[key / 64] |= std::uint64_t{1} << (key % 64);
        entries_.push_back({key, pattern});
    }

    std::array<std::uint64_t, 65536 / 64> seen_{};
    std::vector<Entry> entries_;
};

}  // namespace

Status search_code(File& rom, std::uint64_t end, std::span<const CodePattern> patterns) {
    // What a block must hold whole to judge any piece that starts in it.
    std::size_t window = 1;
    for (const CodePattern& pattern : patterns) window = std::max(window, pattern.size);
    std::vector<std::uint8_t> buffer(block_size + window + 1);
    const AnchorIndex index(patterns);

    // The buffer starts with the last bytes of the block before, so that code across a block
    // boundary is seen whole; `base` is the file offset of buffer[0]. A piece is judged in the
    // block where it starts, once all its bytes are there or the file has ended.
    std::size_t carried = 0;
    for (std::uint64_t base = 0, next = 0; next < end;) {
        const auto fresh =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_size, end - next));
        if (Status read = rom.read_at(next, std::span(buffer).subspan(carried, fresh)); !read) {
            return read.failure();
        }
        next += fresh;
        const std::size_t filled = carried + fresh;
        const std::size_t judged = next >= end ? filled : filled - (window - 1);
        const std::span<const std::uint8_t> bytes(buffer.data(), filled);

        // The byte after the block pairs with its last byte; no anchor of two bytes or more can
        // match there, as its whole anchor is compared.
        buffer[filled] = 0;
        for (std::size_t at = 0; at < filled; ++at) {
            const unsigned key = AnchorIndex::pair(buffer[at], buffer[at + 1]);
            if (!index.any(key)) continue;
            index.each(key, [&](std::size_t k) {
                const CodePattern& pattern = patterns[k];
                if (pattern.anchor.size() > filled - at ||
                    !std::equal(pattern.anchor.begin(), pattern.anchor.end(), &buffer[at])) {
                    return;
                }
                // A piece that started in the block before was judged there.
                if (at < pattern.before) return;
                const std::size_t start = at - pattern.before;
                if (start >= judged || start + pattern.size > filled ||
                    (base + start) % pattern.alignment != 0) {
                    return;
                }
                pattern.take(base + start, bytes.subspan(start, pattern.size));
            });
        }

        carried = filled - judged;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(judged),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
        base += judged;
    }
    return success();
}

}  // namespace kestrivo::rom
