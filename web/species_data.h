#pragma once

#include <cstdint>
#include <span>

namespace kestrivo::web {

// The bytes of the shipped species file, pokemon.ini, built into the page.
extern const std::span<const std::uint8_t> species_data;

}  // namespace kestrivo::web
