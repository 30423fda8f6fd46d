#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace kestrivo::rom {

// The cartridge bus maps the ROM from here, 32 MiB at the most.
inline constexpr std::uint32_t cartridge_base = 0x08000000;
inline constexpr std::uint64_t cartridge_size = 32 * 1024 * 1024;

// What the game can reach of a file of this size.
inline std::uint64_t reachable_end(std::uint64_t file_size) {
    return std::min(file_size, cartridge_size);
}

// The four bytes as a word, low byte first.
std::uint32_t little_endian_word(const std::uint8_t* bytes);

// The bus address of a file offset as the game stores it: four bytes, low byte first.
std::array<std::uint8_t, 4> bus_word(std::uint32_t offset);

// The two bytes as a halfword, low byte first.
std::uint16_t little_endian_halfword(const std::uint8_t* bytes);

// The file offset that a bus address names, if `length` bytes from there lie inside the file and
// inside what the bus maps.
std::optional<std::uint32_t> place_named_by(std::uint32_t word, std::uint64_t file_size,
                                            std::uint64_t length);

}  // namespace kestrivo::rom
