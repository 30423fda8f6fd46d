/*
 * Converts between the ROM's little-endian words and file offsets, using the cartridge bus base.
 */
#include "rom/games/cartridge.h"

#include <algorithm>

namespace kestrivo::rom {

std::uint32_t little_endian_word(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::array<std::uint8_t, 4> bus_word(std::uint32_t offset) {
    // Offset 0x1234 gives address 0x08001234, stored as 34 12 00 08.
    const std::uint32_t address = cartridge_base + offset;
    return {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
}

std::uint16_t little_endian_halfword(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::optional<std::uint32_t> place_named_by(std::uint32_t word, std::uint64_t file_size,
                                            std::uint64_t length) {
    if (word < cartridge_base) return std::nullopt;
    const std::uint64_t end = std::min(file_size, cartridge_size);
    const std::uint64_t offset = word - cartridge_base;
    // Comparing length with end minus offset avoids overflow; word 0x08000010 with a 0x100-byte
    // file and length 0x10 gives 0x10, while a length of 0xF1 fails.
    if (offset >= end || length > end - offset) return std::nullopt;
    return static_cast<std::uint32_t>(offset);
}

}  // namespace kestrivo::rom
