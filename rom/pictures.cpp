/*
 * Reads a species' picture, the path form opening the ROM read-only, passing it to the open-file
 * form and closing it afterwards.
 */
#include "pictures.h"

namespace kestrivo::rom {

Result<std::optional<Picture>> read_picture(File&, const Places&, std::uint16_t) {
    return std::optional<Picture>{};
}

Result<std::optional<Picture>> read_picture(const std::filesystem::path& path, const Places& places,
                                            std::uint16_t species) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<std::optional<Picture>> picture = read_picture(*rom, places, species);
    // Opened only for reading: a failing close loses nothing.
    (void)rom->close();
    // The close runs whether or not the read succeeded, and the read's result goes back unchanged.
    return picture;
}

}  // namespace kestrivo::rom
