#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrivo::rom {

// Three 16-bit species values, each low byte first, in slot order.
inline constexpr std::size_t table_size = 6;

// The levels the game knows.
inline constexpr unsigned min_level = 1;
inline constexpr unsigned max_level = 100;

// A level written as a whole number from 1 to 100 (digits only, at most three); none for any
// other text.
std::optional<std::uint8_t> parse_level(std::string_view text);

}  // namespace kestrivo::rom
