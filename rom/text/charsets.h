#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rom/text/names.h"

namespace kestrivo::rom {

// One byte of the game's text in UTF-8; empty where the set has no character for it.
std::string_view character_text(Charset charset, std::uint8_t byte);

// The game's end of a text.
inline constexpr std::uint8_t end_of_text = 0xFF;

// The bytes as UTF-8, each a character; none where one is not.
std::optional<std::string> decode_text(std::span<const std::uint8_t> bytes, Charset charset);

}  // namespace kestrivo::rom
