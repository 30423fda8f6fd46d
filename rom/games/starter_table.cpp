/*
 * Turns a typed level into a byte, accepting only 1 to 100 written in plain digits.
 */
#include "rom/games/starter_table.h"

namespace kestrivo::rom {

std::optional<std::uint8_t> parse_level(std::string_view text) {
    // At most three digits keep the value under 1000, far from overflow.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < min_level || value > max_level) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace kestrivo::rom
