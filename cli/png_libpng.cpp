/*
 * Encodes and decodes the 64×64 RGBA pictures in memory through libpng's simplified png_image
 * interface; each call fills a fresh png_image set to PNG_IMAGE_VERSION.
 */
#include "cli/png.h"

#include <png.h>

namespace kestrivo::cli {

std::optional<std::vector<std::uint8_t>> png_of(const rom::Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = rom::picture_side;
    image.height = rom::picture_side;
    image.format = PNG_FORMAT_RGBA;
    // The first call gives the size, the second writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only stores the byte count it needs in size; a row stride of 0
    // lets it derive the row length from the width and the format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgba.data(), 0,
                                   nullptr)) {
        return std::nullopt;
    }
    // Shrinks to the count that the writing call reports.
    bytes.resize(size);
    return bytes;
}

std::optional<rom::Picture> picture_of_png(std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    // Other sizes are refused before any pixel is decoded, and the header that was read must be
    // freed because png_image_finish_read is never reached.
    if (image.width != rom::picture_side || image.height != rom::picture_side) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    rom::Picture picture;
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace kestrivo::cli
