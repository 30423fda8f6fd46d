#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/games.h"
#include "rom/result.h"

namespace kestrivo::rom {

// The game's function that sums the enemy party's levels (Thumb code), the same in every release of
// Ruby, Sapphire, Emerald, FireRed and LeafGreen; a little-endian word follows it at once: the
// trainer table's address on the cartridge bus.
inline constexpr std::array<std::uint8_t, 52> trainer_function{
    0x30, 0xB5, 0x00, 0x04, 0x00, 0x0C, 0x09, 0x06, 0x0C, 0x0E, 0x0A, 0x4D, 0x81,
    0x00, 0x09, 0x18, 0xC9, 0x00, 0x4A, 0x19, 0x10, 0x1C, 0x20, 0x30, 0x00, 0x78,
    0xA0, 0x42, 0x00, 0xD2, 0x04, 0x1C, 0x00, 0x23, 0x10, 0x78, 0x01, 0x28, 0x1F,
    0xD0, 0x01, 0x28, 0x05, 0xDC, 0x00, 0x28, 0x08, 0xD0, 0x52, 0xE0, 0x00, 0x00,
};
inline constexpr std::size_t trainer_word_at = trainer_function.size();

// A trainer in the trainer table, as the games lay it out.
inline constexpr std::size_t trainer_size = 0x28;
inline constexpr std::size_t party_flags_at = 0x00;  // u8: which member layout the party uses
inline constexpr std::size_t party_size_at = 0x20;   // u8: how many members
inline constexpr std::size_t party_at = 0x24;        // u32: the party's bus address

// A party member: 8 bytes for party flags 0 and 2, 16 (with moves) for 1 and 3; the games know no
// other flags.
inline constexpr std::uint8_t last_party_flags = 3;
inline constexpr std::size_t short_member_size = 8;
inline constexpr std::size_t long_member_size = 16;
inline constexpr std::size_t member_level_at = 2;    // u8
inline constexpr std::size_t member_species_at = 4;  // u16
inline constexpr std::size_t species_size = 2;

// The trainer table that a word after the trainer function names, if it lies inside the file and
// inside what the cartridge bus maps, with room for all trainer_count trainers.
std::optional<std::uint32_t> trainer_table_named_by(std::uint32_t word, std::uint64_t file_size,
                                                    std::size_t trainer_count);

// One rival battle's party whose last member carries a starter line.
struct RivalPlace {
    std::string_view battle;   // the battle's name, as in the games' table
    std::uint16_t trainer;     // trainer number
    bool may;                  // the May copy, else Brendan
    unsigned player_slot;      // 0..2: the player's slot this party answers
    std::uint32_t species_at;  // file offset of the last member's u16 species
    std::uint16_t species;     // as stored
    std::uint8_t level;
    // Which form of its line the stored species is (0 the first); where the line ends with it,
    // the battle's own form if that is later.
    unsigned form;

    friend bool operator==(const RivalPlace&, const RivalPlace&) = default;
};

// Why a rival party is left as it is.
enum class RivalProblem {
    trainer_outside_table,  // the trainer's record does not lie inside the file
    unknown_party_flags,    // flags the games do not know, so no member layout
    empty_party,
    party_outside_file,  // the party's address names no place with room for all its members
    unexpected_species,  // the last member is not the expected starter line (a hack changed it)
    shared_party,        // its last member is also that of a party for another slot
    on_other_place,      // its species lie on the starter table, the level or the first battle
};

// A sentence in German that says why, for the window and the command line to show.
std::string_view german_reason(RivalProblem problem);

struct RivalLeftAlone {
    std::string_view battle;
    std::uint16_t trainer;
    bool may;
    unsigned player_slot;
    RivalProblem why;

    friend bool operator==(const RivalLeftAlone&, const RivalLeftAlone&) = default;
};

// In battle order, Brendan's copy before May's (the one rival's in FireRed), the player's slots in
// order.
struct Rival {
    std::vector<RivalPlace> places;
    std::vector<RivalLeftAlone> left_alone;
};

// Reads each rival battle's parties through the trainer table. A party's last member must be a
// form of the starter line of slot rival_slot(s) in `starters` (the starters as they are now), up
// to the latest form any of the game's battles carries; any party that is not that, or whose place
// is not inside the file, is left alone. Where the line ends at the stored form, the battle's
// retail form counts if it is later, so that a line put back later evolves again in the later
// battles. A game without rival battles has neither places nor parties left alone.
Result<Rival> find_rival_places(File& rom, std::uint64_t file_size, std::string_view game_code,
                                std::uint32_t trainer_table, std::uint32_t evolution_table,
                                const std::array<std::uint16_t, 3>& starters);

}  // namespace kestrivo::rom
