#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "rom/files/file.h"
#include "rom/games/places.h"

namespace kestrivo::rom {

inline constexpr std::size_t picture_side = 64;
// A picture's tiles: 8×8 pixels each, in rows of eight, 4 bits a pixel, the left pixel in the low
// bits. Its palette: 16 colours of 15 bits (red in the low bits, then green, then blue).
inline constexpr std::size_t picture_tile_bytes = picture_side * picture_side / 2;
inline constexpr std::size_t palette_bytes = 16 * 2;

// A species' front picture as the game shows it, with its own colours: 64×64 pixels, rows from
// the top, each pixel four bytes R, G, B, A. Colour 0 is transparent (all four bytes 0), every
// other pixel has A 255. The first frame where a build holds two, the first form of Castform.
struct Picture {
    std::array<std::uint8_t, picture_side * picture_side * 4> rgba{};

    friend bool operator==(const Picture&, const Picture&) = default;
};

// The picture that these tiles show in these colours.
Picture decode_picture(std::span<const std::uint8_t, picture_tile_bytes> tiles,
                       std::span<const std::uint8_t, palette_bytes> palette);

// A species' picture, read from an open ROM at the places its identification found. None where
// the picture or palette table was not found, for value 0, a value past the species the ROM has,
// or data that does not decode; a failure only where the file could not be read.
Result<std::optional<Picture>> read_picture(File& rom, const Places& places, std::uint16_t species);

// The same, opening the ROM for reading only and closing it again.
Result<std::optional<Picture>> read_picture(const std::filesystem::path& rom, const Places& places,
                                            std::uint16_t species);

}  // namespace kestrivo::rom
