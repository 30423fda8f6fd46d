#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/identity.h"
#include "rom/result.h"

namespace kestrivo::rom {

// The games' type numbers that the rules name; a ROM's type names table says how it calls them.
inline constexpr std::uint8_t type_fire = 10;
inline constexpr std::uint8_t type_water = 11;
inline constexpr std::uint8_t type_grass = 12;
// The egg group of legendaries, babies and a few others.
inline constexpr std::uint8_t egg_group_undiscovered = 15;

// One species' entry of the base-stats table.
struct BaseStats {
    // HP, Attack, Defense, Speed, Sp. Attack, Sp. Defense: the table's own order.
    std::array<std::uint8_t, 6> stats{};
    std::uint8_t type1 = 0;  // a species of one type has it twice
    std::uint8_t type2 = 0;
    std::uint8_t egg_group1 = 0;
    std::uint8_t egg_group2 = 0;

    unsigned total() const {
        unsigned sum = 0;
        for (std::uint8_t stat : stats) sum += stat;
        return sum;
    }
    friend bool operator==(const BaseStats&, const BaseStats&) = default;
};

// One entry of the type chart: how much an attack of one type does to a species of another, in
// tenths (0, 5 or 20; a pair the chart does not list does 10).
struct TypeEffect {
    std::uint8_t attacker = 0;
    std::uint8_t defender = 0;
    std::uint8_t factor = 10;
    friend bool operator==(const TypeEffect&, const TypeEffect&) = default;
};

// What a ROM says of its species, as far as its tables were found: each table that was not found
// is none, and a rule that needs it cannot be applied.
struct SpeciesData {
    // By species value from 0 on, up to the ROM's species count.
    std::optional<std::vector<BaseStats>> base_stats;
    // By species value: the species each one evolves into (empty where it evolves into none).
    std::optional<std::vector<std::vector<std::uint16_t>>> evolutions;
    // By species value, decoded; none for an entry that does not decode.
    std::optional<std::vector<std::optional<std::string>>> names;
    // By type number, decoded; an entry that does not decode is its number in digits.
    std::optional<std::vector<std::string>> type_names;
    // In the chart's order; the entries after the game's separator (Foresight) are left out.
    std::optional<std::vector<TypeEffect>> type_chart;

    friend bool operator==(const SpeciesData&, const SpeciesData&) = default;
};

// Reads what the ROM says of its species from the tables its identification found, with the names
// that the identification read. A table not found, or no longer inside the file, is none.
Result<SpeciesData> read_species_data(File& rom, const Identity& identity);

}  // namespace kestrivo::rom
