#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrivo::rom {

// Byte text: "0" to "255", no sign, no blanks, no leading zeros.
std::string byte_text(std::uint8_t byte);

// The byte that a byte text stands for; none for any other text.
std::optional<std::uint8_t> parse_byte_text(std::string_view text);

// The species list's positions: position k stands for species value k up to 255 and k + 1 from
// 256 on, up to value 511 (position 510), the highest whose slot bytes the window can give.
// Species value 256 has no position, and no name.
inline constexpr std::uint16_t max_slot_species = 511;

// The species value of a list position; none past position 510.
std::optional<std::uint16_t> species_of_position(std::size_t position);

// The list position of a species value; none for 256 and for values above 511.
std::optional<std::size_t> position_of_species(std::uint16_t species);

// How a species list position is stored in a slot's two bytes. Positions up to 255 are the species
// value itself; from 256 on the low byte holds position - 255 and the high byte 1, so the value is
// position + 1 and species value 256 has no position.
struct SlotTexts {
    std::string low;
    std::string high;

    friend bool operator==(const SlotTexts&, const SlotTexts&) = default;
};

// The low-byte and high-byte texts for a list position (-1 when nothing is selected). Positions
// that give no byte (-1, 511 and above) still give texts; saving them is refused later.
SlotTexts texts_from_position(std::int16_t position);

// The list position that a slot's texts select; none (leave the selection alone) unless the high
// byte text is exactly "0" or "1" and the low-byte text is a number that fits a position.
std::optional<std::int16_t> position_from_texts(std::string_view low, std::string_view high);

}  // namespace kestrivo::rom
