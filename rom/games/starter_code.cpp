#include "rom/games/starter_code.h"

#include <algorithm>

#include "rom/games/starter_table.h"

namespace kestrivo::rom {

namespace {

// Calls that look like the level's are kept until the function is known; junk could hold
// countless of them, so past this many (64 KiB) the level is given up rather than the memory.
constexpr std::size_t most_level_calls = 4096;

// What each form of the give code holds whatever its level and item, anchored on the bytes that
// a search finds.
constexpr std::array<std::uint8_t, 6> own_form_start{0x00, 0x21, 0x00, 0x91, 0x01, 0x91};
constexpr std::uint8_t movs_r2 = 0x22;
constexpr std::array<std::uint8_t, 2> movs_r3_zero{0x00, 0x23};
constexpr std::array<std::uint8_t, 10> own_form_anchor{0x00, 0x04, 0x00, 0x0C, 0x00,
                                                       0x21, 0x00, 0x91, 0x01, 0x91};
constexpr std::array<std::uint8_t, 4> long_form_anchor{0x00, 0x23, 0x00, 0x23};
constexpr std::array<std::uint8_t, 2> lsls_r2_r2_8{0x12, 0x02};
constexpr std::uint8_t adds_r2 = 0x32;
constexpr std::uint16_t own_form_items = 256;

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

std::array<std::uint8_t, give_code_size> give_code_bytes(std::uint8_t level, std::uint16_t item) {
    const auto low = static_cast<std::uint8_t>(item & 0xFF);
    const auto high = static_cast<std::uint8_t>(item >> 8);
    if (item < own_form_items) {
        return {0x00, 0x21, 0x00, 0x91, 0x01, 0x91, level, movs_r1, low, movs_r2, 0x00, 0x23};
    }
    return {
        high, movs_r2, lsls_r2_r2_8[0], lsls_r2_r2_8[1], low, adds_r2, level, movs_r1, 0x00, 0x23,
        0x00, 0x23};
}

std::optional<std::uint16_t> give_code_item(const std::uint8_t* bytes) {
    if (bytes[give_level_at + 1] != movs_r1) return std::nullopt;
    const std::uint8_t* after = bytes + give_level_at + 2;
    if (std::equal(own_form_start.begin(), own_form_start.end(), bytes) && after[1] == movs_r2 &&
        std::equal(movs_r3_zero.begin(), movs_r3_zero.end(), after + 2)) {
        return after[0];
    }
    if (bytes[1] == movs_r2 && std::equal(lsls_r2_r2_8.begin(), lsls_r2_r2_8.end(), bytes + 2) &&
        bytes[5] == adds_r2 &&
        std::equal(long_form_anchor.begin(), long_form_anchor.end(), after)) {
        return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[4]);
    }
    return std::nullopt;
}

bool gives_level(const std::uint8_t* bytes) {
    // The game's own form up to the level, whatever follows it (a hack may give its item
    // otherwise), or our long form whole.
    return (std::equal(own_form_start.begin(), own_form_start.end(), bytes) &&
            bytes[give_level_at + 1] == movs_r1) ||
           give_code_item(bytes).has_value();
}

bool is_level_call(std::uint64_t call, const std::uint8_t* bytes, std::uint32_t function) {
    return call_target(call, bytes) == std::int64_t{function} &&
           std::equal(after_starter_call.begin(), after_starter_call.end(), bytes + call_size) &&
           gives_level(bytes + give_code_after_call);
}

std::array<CodePattern, 3> StarterCodeFinder::patterns() {
    CodePattern function{starter_function, 0, starter_function.size() + table_word_size,
                         [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                             copies_.push_back(
                                 {static_cast<std::uint32_t>(place),
                                  table_named_by(little_endian_word(&bytes[starter_function.size()]),
                                                 file_size_)});
                         }};
    auto take_call = [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
        if (!std::equal(after_starter_call.begin(), after_starter_call.end(),
                        bytes.data() + call_size) ||
            !gives_level(&bytes[give_code_after_call])) {
            return;
        }
        std::optional<std::int64_t> target = call_target(place, bytes.data());
        if (!target) return;
        if (calls_.size() == most_level_calls) too_many_calls_ = true;
        if (!too_many_calls_) calls_.push_back({place, *target});
    };
    CodePattern own_form{own_form_anchor, call_size, level_call_size, take_call};
    // The long form's two `movs r3, #0` are the rarer bytes.
    CodePattern long_form{long_form_anchor, give_code_after_call + give_level_at + 2,
                          level_call_size, take_call};
    return {std::move(function), std::move(own_form), std::move(long_form)};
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
