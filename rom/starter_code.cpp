#include "starter_code.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "starter_table.h"

namespace kestrivo::rom {

namespace {

// Large enough that a 32 MiB ROM takes few reads, small enough to keep the memory flat.
constexpr std::size_t block_size = 256 * 1024;
// A copy of the function with its word: what a block must hold whole to be judged there.
constexpr std::size_t code_size = starter_function.size() + table_word_size;

std::uint32_t little_endian_word(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace

std::optional<std::uint32_t> table_named_by(std::uint32_t word, std::uint64_t file_size) {
    if (word < cartridge_base) return std::nullopt;
    std::uint64_t offset = word - cartridge_base;
    if (offset + table_size > std::min(file_size, cartridge_size)) return std::nullopt;
    return static_cast<std::uint32_t>(offset);
}

Result<std::optional<StarterCode>> find_starter_code(File& rom, std::uint64_t file_size) {
    // Nothing past what the cartridge bus maps can be the game's code.
    const std::uint64_t end = std::min(file_size, cartridge_size);
    const std::boyer_moore_horspool_searcher searcher(starter_function.begin(),
                                                      starter_function.end());
    std::vector<std::uint8_t> buffer(block_size + code_size);
    std::optional<StarterCode> found;

    // The buffer starts with the last bytes of the block before, so that a copy across a block
    // boundary is seen whole; `base` is the file offset of buffer[0].
    std::size_t carried = 0;
    for (std::uint64_t base = 0, next = 0; next < end;) {
        const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(block_size, end - next));
        std::span<std::uint8_t> into(buffer.data() + carried, fresh);
        if (Status read = rom.read_at(next, into); !read) return read.failure();
        next += fresh;
        const std::size_t filled = carried + fresh;
        const bool last = next >= end;
        // A copy that starts here or later is judged with the next block, unless this is the last.
        const std::size_t judged = last ? filled : filled - (code_size - 1);

        auto from = buffer.begin();
        const auto stop = buffer.begin() + static_cast<std::ptrdiff_t>(filled);
        while (true) {
            auto match = std::search(from, stop, searcher);
            auto at = static_cast<std::size_t>(match - buffer.begin());
            if (match == stop || at >= judged) break;
            from = match + 1;
            if (at + code_size > filled) continue;  // the word is cut off by the end of the file
            std::optional<std::uint32_t> table = table_named_by(
                little_endian_word(buffer.data() + at + starter_function.size()), file_size);
            if (!table) continue;
            if (found) return std::optional<StarterCode>{};  // two copies: no telling which
            found = StarterCode{static_cast<std::uint32_t>(base + at), *table};
        }

        carried = filled - judged;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(judged), stop, buffer.begin());
        base += judged;
    }
    return found;
}

}  // namespace kestrivo::rom
