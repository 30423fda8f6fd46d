#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/games/code_search.h"

namespace kestrivo::rom {

// The game makes the first battle's wild Pokémon in one place (Thumb code):
//   movs r1, #a; lsls r1, r1, #1 (retail) or adds r1, #b; four str r5, [sp, #n]; adds r0, r4, #0;
//   movs r2, #level; movs r3, #32; then the call that creates it.
inline constexpr std::size_t first_battle_size = 18;
// Bytes 4 to 13, the same in every build: what the search looks for.
inline constexpr std::size_t first_battle_anchor_at = 4;
inline constexpr std::array<std::uint8_t, 10> first_battle_anchor{0x00, 0x95, 0x01, 0x95, 0x02,
                                                                  0x95, 0x03, 0x95, 0x20, 0x1C};
inline constexpr std::size_t first_battle_level_at = 14;  // the immediate of movs r2
inline constexpr std::size_t first_battle_species_size = 4;

// The highest species the two instructions can give: 255 + 255.
inline constexpr std::uint16_t max_opponent_species = 510;

// Whether 18 bytes are the first battle's code, whatever its species, form and level.
bool is_first_battle(std::span<const std::uint8_t> bytes);

// The species that the first four bytes give: a * 2 in the retail form, a + b in ours; none for
// any other instructions.
std::optional<std::uint16_t> first_battle_species(std::span<const std::uint8_t> bytes);

// The four bytes that give a species from 0 to 510: movs r1, #(v / 2); lsls r1, r1, #1 for an even
// one, as the game writes it; else movs r1, #min(v, 255); adds r1, #(v - that).
std::array<std::uint8_t, first_battle_species_size> first_battle_species_bytes(std::uint16_t species);

// Collects the copies of the first battle's code that a search sees.
class FirstBattleFinder {
  public:
    FirstBattleFinder() = default;
    FirstBattleFinder(const FirstBattleFinder&) = delete;
    FirstBattleFinder& operator=(const FirstBattleFinder&) = delete;

    CodePattern pattern();
    // Where the code starts, if exactly one copy was seen and its species can be read.
    std::optional<std::uint32_t> place() const;

  private:
    struct Copy {
        std::uint32_t place;
        bool readable;
    };
    std::vector<Copy> copies_;
};

}  // namespace kestrivo::rom
