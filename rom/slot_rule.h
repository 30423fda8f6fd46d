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
