#include "starter_code.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "starter_table.h"

namespace kestrivo::rom {

namespace {

// Large enough that a 32 MiB ROM takes few reads, small enough to keep the memory flat.
constexpr std::size_t block_size = 256 * 1024;
// A copy of the function with its word, or a level call: what a block must hold whole to judge it.
constexpr std::size_t function_size = starter_function.size() + table_word_size;
constexpr std::size_t window = std::max(function_size, level_call_size);
// Calls that look like the level's are kept until the function is known; junk could hold
// countless of them, so past this many (64 KiB) the level is given up rather than the memory.
constexpr std::size_t most_level_calls = 4096;

struct LevelCall {
    std::uint64_t call;
    std::int64_t target;
};

// Hands every place in `bytes` where `pattern` starts to `take`, in order. glibc's memmem skips
// through a block at several gigabytes a second, also through the long runs of zeros of a ROM.
void each_match(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> pattern,
                const std::function<void(std::size_t)>& take) {
    for (std::size_t from = 0; from + pattern.size() <= bytes.size();) {
#ifdef __GLIBC__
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

std::uint32_t little_endian_word(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::optional<std::uint32_t> table_named_by(std::uint32_t word, std::uint64_t file_size) {
    if (word < cartridge_base) return std::nullopt;
    std::uint64_t offset = word - cartridge_base;
    if (offset + table_size > std::min(file_size, cartridge_size)) return std::nullopt;
    return static_cast<std::uint32_t>(offset);
}

std::optional<std::int64_t> call_target(std::uint64_t call, const std::uint8_t* bytes) {
    const unsigned high = bytes[0] | unsigned{bytes[1]} << 8;
    const unsigned low = bytes[2] | unsigned{bytes[3]} << 8;
    if ((high & 0xF800) != 0xF000 || (low & 0xF800) != 0xF800) return std::nullopt;
    // 22 bits of halfwords, signed.
    std::int64_t halfwords = static_cast<std::int64_t>((high & 0x7FF) << 11 | (low & 0x7FF));
    if (halfwords >= (1 << 21)) halfwords -= (1 << 22);
    return static_cast<std::int64_t>(call) + 4 + 2 * halfwords;
}

bool is_level_call(std::uint64_t call, const std::uint8_t* bytes, std::uint32_t function) {
    return call_target(call, bytes) == std::int64_t{function} &&
           std::equal(level_code.begin(), level_code.end(), bytes + call_size) &&
           bytes[level_after_call + 1] == movs_r1;
}

Result<std::optional<StarterCode>> find_starter_code(File& rom, std::uint64_t file_size) {
    // Nothing past what the cartridge bus maps can be the game's code.
    const std::uint64_t end = std::min(file_size, cartridge_size);
    std::vector<std::uint8_t> buffer(block_size + window);
    std::optional<StarterCode> found;
    bool ambiguous = false;
    std::vector<LevelCall> calls;
    bool too_many_calls = false;

    // The buffer starts with the last bytes of the block before, so that code across a block
    // boundary is seen whole; `base` is the file offset of buffer[0]. A place is judged in the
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

        // Thumb code lies on halfwords: a copy at an odd offset is no code the game runs.
        each_match(bytes, starter_function, [&](std::size_t at) {
            if (at >= judged || at + function_size > filled || (base + at) % 2 != 0) return;
            std::optional<std::uint32_t> table =
                table_named_by(little_endian_word(&bytes[at + starter_function.size()]), file_size);
            if (!table) return;
            if (found) ambiguous = true;
            found = StarterCode{static_cast<std::uint32_t>(base + at), *table, std::nullopt};
        });
        each_match(bytes, level_code, [&](std::size_t at) {
            // The call before the 10 bytes; one that started in the block before was judged there.
            if (at < call_size) return;
            const std::size_t call = at - call_size;
            if (call >= judged || call + level_call_size > filled || (base + call) % 2 != 0) return;
            if (bytes[call + level_after_call + 1] != movs_r1) return;
            std::optional<std::int64_t> target = call_target(base + call, &bytes[call]);
            if (!target) return;
            if (calls.size() == most_level_calls) too_many_calls = true;
            if (!too_many_calls) calls.push_back({base + call, *target});
        });

        carried = filled - judged;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(judged),
                  buffer.begin() + static_cast<std::ptrdiff_t>(filled), buffer.begin());
        base += judged;
    }
    // Two copies: no telling which one the game runs.
    if (!found || ambiguous) return std::optional<StarterCode>{};

    std::optional<std::uint32_t> level;
    std::size_t to_function = 0;
    for (const LevelCall& call : calls) {
        if (call.target != std::int64_t{found->function}) continue;
        ++to_function;
        level = static_cast<std::uint32_t>(call.call + level_after_call);
    }
    if (to_function == 1 && !too_many_calls) found->level = level;
    return found;
}

}  // namespace kestrivo::rom
