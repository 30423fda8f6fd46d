#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rom/species/species_data.h"

// What the species' data says of each species, for the rules that choose among them.
namespace kestrivo::rom {

// The retail games' placeholders between Celebi and Treecko.
inline constexpr std::uint16_t first_placeholder = 252;
inline constexpr std::uint16_t last_placeholder = 276;
// A legendary's base stats sum to this or more.
inline constexpr unsigned legendary_total = 570;
// Evolutions are counted up to three steps: more is no line the rules name, and a hack's table
// that loops stops there.
inline constexpr unsigned counted_steps = 3;

// Whether an entry stands for no species: the ROM names it with question marks only or with an
// empty name or, where its names are not known, it is one of the retail placeholders.
bool is_placeholder(const SpeciesData& data, std::uint16_t species);

// The species values that every table found has an entry for; none where no table of species
// was found.
std::optional<std::size_t> species_count(const SpeciesData& data);

// What the evolution table says of each species; a target that is no species of the ROM is no
// evolution.
struct Lines {
    std::vector<bool> evolved_into;
    std::vector<unsigned> steps;  // the longest run of evolutions from it, up to counted_steps
};

// Each species' place in its line, from the evolution table's rows for `count` species.
Lines lines_of(const std::vector<std::vector<std::uint16_t>>& evolutions, std::size_t count);

// No byte says "legendary": both egg groups Undiscovered, no evolution to or from the species,
// and a base stat total of legendary_total or more take exactly the 21 of the retail games.
bool is_legendary(const BaseStats& stats, const Lines& lines, std::uint16_t species);

}  // namespace kestrivo::rom
