#include "rom/games/starter_code.h"

#include <algorithm>

#include "rom/games/starter_table.h"

namespace kestrivo::rom {

namespace {

// Calls that look like the level's are kept until the function is known; junk could hold
// countless of them, so past this many (64 KiB) the level is given up rather than the memory.
constexpr std::size_t most_level_calls = 4096;

}  // namespace

std::optional<std::uint32_t> table_named_by(std::uint32_t word, std::uint64_t file_size) {
    return place_named_by(word, file_size, table_size);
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

std::array<CodePattern, 2> StarterCodeFinder::patterns() {
    CodePattern function{starter_function, 0, starter_function.size() + table_word_size,
                         [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                             copies_.push_back(
                                 {static_cast<std::uint32_t>(place),
                                  table_named_by(little_endian_word(&bytes[starter_function.size()]),
                                                 file_size_)});
                         }};
    CodePattern level{level_code, call_size, level_call_size,
                      [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                          if (bytes[level_after_call + 1] != movs_r1) return;
                          std::optional<std::int64_t> target = call_target(place, bytes.data());
                          if (!target) return;
                          if (calls_.size() == most_level_calls) too_many_calls_ = true;
                          if (!too_many_calls_) calls_.push_back({place, *target});
                      }};
    return {std::move(function), std::move(level)};
}

std::optional<std::uint32_t> StarterCodeFinder::table() const {
    // Copies that name the same table are one finding; copies that disagree leave no telling
    // which one the game runs. A copy whose word names nothing is no code the game runs.
    std::optional<std::uint32_t> table;
    for (const Copy& copy : copies_) {
        if (!copy.table) continue;
        if (table && *table != *copy.table) return std::nullopt;
        table = copy.table;
    }
    return table;
}

std::optional<std::uint32_t> StarterCodeFinder::level() const {
    const std::optional<std::uint32_t> found = table();
    if (!found || too_many_calls_) return std::nullopt;
    std::optional<std::uint32_t> level;
    std::size_t to_function = 0;
    for (const LevelCall& call : calls_) {
        const bool to_a_copy = std::any_of(copies_.begin(), copies_.end(), [&](const Copy& copy) {
            return copy.table == found && std::int64_t{copy.function} == call.target;
        });
        if (!to_a_copy) continue;
        ++to_function;
        level = static_cast<std::uint32_t>(call.call + level_after_call);
    }
    if (to_function != 1) return std::nullopt;
    return level;
}

}  // namespace kestrivo::rom
