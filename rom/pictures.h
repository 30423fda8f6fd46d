#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "file.h"
#include "places.h"

namespace kestrivo::rom {

inline constexpr int picture_side = 64;

// A species' front picture as the game shows it, with its own colours: 64×64 pixels, rows from
// the top, each pixel four bytes R, G, B, A. Colour 0 is transparent (all four bytes 0), every
// other pixel has A 255. The first frame where a build holds two, the first form of Castform.
struct Picture {
    std::array<std::uint8_t, picture_side * picture_side * 4> rgba{};

    friend bool operator==(const Picture&, const Picture&) = default;
};

// A species' picture, read from an open ROM at the places its identification found. None where
// the picture or palette table was not found, for value 0, a value past the species the ROM has,
// or data that does not decode; a failure only where the file could not be read.
Result<std::optional<Picture>> read_picture(File& rom, const Places& places, std::uint16_t species);

// The same, opening the ROM for reading only and closing it again.
Result<std::optional<Picture>> read_picture(const std::filesystem::path& rom, const Places& places,
                                            std::uint16_t species);

}  // namespace kestrivo::rom
