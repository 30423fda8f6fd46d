#include "code_search.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace kestrivo::rom {

namespace {

// Large enough that a 32 MiB ROM takes few reads, small enough to keep the memory flat.
constexpr std::size_t block_size = 256 * 1024;

// Hands every place in `bytes` where `pattern` starts to `take`, in order. glibc's memmem skips
// through a block at several gigabytes a second, also through the long runs of zeros of a ROM;
// the browser build's C library (musl) has it too, and its C++ library no searcher.
template <class Take>
void each_match(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> pattern,
                Take&& take) {
    for (std::size_t from = 0; from + pattern.size() <= bytes.size();) {
#if defined(__GLIBC__) || defined(__EMSCRIPTEN__)
        const void* match =
            ::memmem(bytes.data() + from, bytes.size() - from, pattern.data(), pattern.size());
        if (match == nullptr) return;
        const auto at =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(match) - bytes.data());
#else
        const auto match =
            std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                        std::boyer_moore_horspool_searcher(pattern.begin(), pattern.end()));
        if (match == bytes.end()) return;
        const auto at = static_cast<std::size_t>(match - bytes.begin());
#endif
        take(at);
        from = at + 1;
    }
}

}  // namespace

Status search_code(File& rom, std::uint64_t end, std::span<const CodePattern> patterns) {
    // What a block must hold whole to judge any piece that starts in it.
    std::size_t window = 1;
    for (const CodePattern& pattern : patterns) window = std::max(window, pattern.size);
    std::vector<std::uint8_t> buffer(block_size + window);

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

        for (const CodePattern& pattern : patterns) {
            each_match(bytes, pattern.anchor, [&](std::size_t at) {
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
