#pragma once

// PNG files of the species' pictures, through the platform's own image library: libpng, or the
// Windows Imaging Component on Windows.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/species/pictures.h"

namespace kestrivo::cli {

// The picture as the bytes of a PNG file, 64×64 pixels with their transparency; none where the
// library fails.
std::optional<std::vector<std::uint8_t>> png_of(const rom::Picture& picture);

// The picture that PNG bytes of 64×64 pixels hold, as RGBA; none for any other image or bytes that
// are no PNG. The tests read back what png_of writes with it.
std::optional<rom::Picture> picture_of_png(std::span<const std::uint8_t> png);

}  // namespace kestrivo::cli
