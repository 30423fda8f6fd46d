/*
 * Recognises, decodes and rewrites the Thumb code that creates the first wild battle's opponent.
 * is_first_battle checks the fixed bytes of an 18-byte window. first_battle_species reads the
 * species from the first four bytes in either form, and first_battle_species_bytes writes them
 * back. FirstBattleFinder gives the code search a pattern whose callback records each match, and
 * place() answers only from that record.
 */
#include "rom/games/first_battle.h"

#include <algorithm>

namespace kestrivo::rom {

namespace {

// Thumb instructions, low byte first.
constexpr std::uint8_t movs_r1 = 0x21;     // movs r1, #imm8
constexpr std::uint8_t adds_r1 = 0x31;     // adds r1, #imm8
constexpr std::array<std::uint8_t, 2> lsls_r1_r1_1{0x49, 0x00};
constexpr std::uint8_t movs_r2 = 0x22;     // movs r2, #imm8: the level
constexpr std::array<std::uint8_t, 2> movs_r3_32{0x20, 0x23};

}  // namespace

bool is_first_battle(std::span<const std::uint8_t> bytes) {
    // Bytes 0, 2, 3 and 14 are left unchecked, so either species form and any level match.
    return bytes.size() >= first_battle_size && bytes[1] == movs_r1 &&
           std::equal(first_battle_anchor.begin(), first_battle_anchor.end(),
                      bytes.begin() + first_battle_anchor_at) &&
           bytes[first_battle_level_at + 1] == movs_r2 &&
           std::equal(movs_r3_32.begin(), movs_r3_32.end(), bytes.begin() + 16);
}

std::optional<std::uint16_t> first_battle_species(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < first_battle_species_size || bytes[1] != movs_r1) return std::nullopt;
    if (bytes[2] == lsls_r1_r1_1[0] && bytes[3] == lsls_r1_r1_1[1]) {
        // In the retail form, the bytes {88, 0x21, 0x49, 0x00} give 176.
        return static_cast<std::uint16_t>(bytes[0] * 2);
    }
    if (bytes[3] == adds_r1) return static_cast<std::uint16_t>(bytes[0] + bytes[2]);
    return std::nullopt;
}

std::array<std::uint8_t, first_battle_species_size> first_battle_species_bytes(
    std::uint16_t species) {
    // An even species in the game's own form, so that the retail opponent gives the retail bytes.
    if (species % 2 == 0 && species / 2 <= 255) {
        return {static_cast<std::uint8_t>(species / 2), movs_r1, lsls_r1_r1_1[0], lsls_r1_r1_1[1]};
    }
    const auto a = static_cast<std::uint8_t>(std::min<unsigned>(species, 255));
    // An odd species such as 301 gives a = 255 and b = 46.
    const auto b = static_cast<std::uint8_t>(std::min<unsigned>(species - a, 255));
    return {a, movs_r1, b, adds_r1};
}

CodePattern FirstBattleFinder::pattern() {
    return {first_battle_anchor, first_battle_anchor_at, first_battle_size,
            [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                if (!is_first_battle(bytes)) return;
                // Every match is kept, readable or not, so that place() can refuse a file with
                // several copies.
                copies_.push_back({static_cast<std::uint32_t>(place),
                                   first_battle_species(bytes).has_value()});
            }};
}

std::optional<std::uint32_t> FirstBattleFinder::place() const {
    if (copies_.size() != 1 || !copies_.front().readable) return std::nullopt;
    return copies_.front().place;
}

}  // namespace kestrivo::rom
