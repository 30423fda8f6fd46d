#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "names.h"

namespace kestrivo::rom {

// One byte of the game's text in UTF-8; empty where the set has no character for it.
std::string_view character_text(Charset charset, std::uint8_t byte);

}  // namespace kestrivo::rom
