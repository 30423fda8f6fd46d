#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "file.h"

namespace kestrivo::rom {

// The game's function that reads the three starters (Thumb code), the same in every release of
// Ruby and Sapphire; a little-endian word follows it at once: the table's address on the
// cartridge bus.
inline constexpr std::array<std::uint8_t, 24> starter_function{
    0x00, 0xB5, 0x00, 0x04, 0x01, 0x0C, 0x03, 0x29, 0x00, 0xD9, 0x00, 0x21,
    0x02, 0x48, 0x49, 0x00, 0x09, 0x18, 0x08, 0x88, 0x02, 0xBC, 0x08, 0x47,
};
inline constexpr std::size_t table_word_size = 4;

// The cartridge bus maps the ROM from here, 32 MiB at the most.
inline constexpr std::uint32_t cartridge_base = 0x08000000;
inline constexpr std::uint64_t cartridge_size = 32 * 1024 * 1024;

// Where the starter function lies and the table that its word names.
struct StarterCode {
    std::uint32_t function;
    std::uint32_t table;

    friend bool operator==(const StarterCode&, const StarterCode&) = default;
};

// The table that a word names, if it lies inside a file of this size with room for all six bytes.
std::optional<std::uint32_t> table_named_by(std::uint32_t word, std::uint64_t file_size);

// Reads the file once, front to back, in blocks, looking for the starter function. The code is
// found when exactly one copy is followed by a word that names a table inside the file.
Result<std::optional<StarterCode>> find_starter_code(File& rom, std::uint64_t file_size);

}  // namespace kestrivo::rom
