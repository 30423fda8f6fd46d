#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "rom/files/file.h"
#include "rom/result.h"

namespace kestrivo::rom {

// The game's function that finds a species' egg species, the same in every release of the five
// games; the evolution table's bus address is the word at +0x2C from its start, right after it.
inline constexpr std::array<std::uint8_t, 44> evolution_function{
    0xF0, 0xB5, 0x47, 0x46, 0x80, 0xB4, 0x00, 0x04, 0x02, 0x0C, 0x00, 0x20, 0x80, 0x46, 0x07,
    0x48, 0x84, 0x46, 0x00, 0x27, 0x01, 0x26, 0x80, 0x24, 0x64, 0x02, 0x28, 0x25, 0x63, 0x46,
    0x28, 0x33, 0x00, 0x21, 0x98, 0x88, 0x90, 0x42, 0x03, 0xD1, 0x22, 0x0C, 0x17, 0xE0,
};
inline constexpr std::size_t evolution_word_at = 0x2C;

// The evolution table: for each species five entries of {u16 method, u16 parameter, u16 target,
// u16 padding}; method 0 is no entry.
inline constexpr std::size_t evolution_entry_size = 8;
inline constexpr std::size_t evolutions_per_species = 5;
inline constexpr std::size_t species_evolutions_size =
    evolution_entry_size * evolutions_per_species;
inline constexpr std::size_t evolution_target_at = 4;
// The games' species values run from 0 to 411 (Chimecho), one row each. A table found through the
// code must hold them all; a higher value has no row and so no evolution.
inline constexpr std::size_t game_species_count = 412;

// The evolution table that a word after the evolution function names, if it lies inside the file
// and inside what the cartridge bus maps, with room for the rows of all the games' species.
std::optional<std::uint32_t> evolution_table_named_by(std::uint32_t word, std::uint64_t file_size);

// A species' next form: the target of its first evolution entry; the species itself where it
// has none, where it is past the games' species, or where its row does not lie inside the file.
Result<std::uint16_t> second_form_of(File& rom, std::uint64_t file_size,
                                     std::uint32_t evolution_table, std::uint16_t species);

// A species' line from its own form on, `last + 1` forms: each the next form of the one before;
// a line that ends earlier repeats its last form.
Result<std::vector<std::uint16_t>> forms_of(File& rom, std::uint64_t file_size,
                                            std::uint32_t evolution_table, std::uint16_t species,
                                            unsigned last);

}  // namespace kestrivo::rom
