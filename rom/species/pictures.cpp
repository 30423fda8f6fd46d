#include "rom/species/pictures.h"

#include <algorithm>
#include <vector>

#include "rom/games/species_code.h"
#include "rom/games/starter_code.h"
#include "rom/species/lz77.h"

namespace kestrivo::rom {

namespace {

constexpr std::size_t tile_side = 8;
constexpr std::size_t tile_bytes = tile_side * tile_side / 2;
constexpr std::size_t tiles_per_row = picture_side / tile_side;
constexpr std::size_t frame_bytes = picture_tile_bytes;

// Emerald's pictures hold two frames and Castform's its four forms; what declares more than a
// few times that is not a picture.
constexpr std::size_t largest_picture = 8 * frame_bytes;
constexpr std::size_t largest_palette = 8 * palette_bytes;

// The packed data that the table entry of `species` names, unpacked; none where the entry or
// its data lie outside the file or do not unpack to at least `least` bytes.
Result<std::optional<std::vector<std::uint8_t>>> read_packed(File& rom, std::uint64_t file_size,
                                                             const SpeciesTable& table,
                                                             std::uint16_t species,
                                                             std::size_t least,
                                                             std::size_t largest) {
    using Packed = std::optional<std::vector<std::uint8_t>>;
    std::array<std::uint8_t, species_entry_size> entry{};
    const std::uint64_t at = table.offset + std::uint64_t{species} * species_entry_size;
    if (at + entry.size() > file_size) return Packed{};
    if (Status read = rom.read_at(at, entry); !read) return read.failure();
    const std::uint32_t word = little_endian_word(entry.data());
    if (word < cartridge_base || word - cartridge_base >= std::min(file_size, cartridge_size)) {
        return Packed{};
    }
    const std::uint64_t place = word - cartridge_base;

    std::array<std::uint8_t, lz77_header_size> header{};
    if (Status read = rom.read_at(place, header); !read) return read.failure();
    const std::optional<std::size_t> size = lz77_size(header);
    if (!size || *size < least || *size > largest) return Packed{};
    // Never more than the declared size can take, never past the end of the file.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(
        std::min<std::uint64_t>(lz77_packed_bound(*size), file_size - place)));
    if (Status read = rom.read_at(place, packed); !read) return read.failure();
    return lz77_unpack(packed, largest);
}

}  // namespace

Picture decode_picture(std::span<const std::uint8_t, picture_tile_bytes> tiles,
                       std::span<const std::uint8_t, palette_bytes> palette) {
    Picture picture;
    for (std::size_t y = 0; y < picture_side; ++y) {
        for (std::size_t x = 0; x < picture_side; ++x) {
            const std::size_t tile = (y / tile_side) * tiles_per_row + x / tile_side;
            const std::uint8_t byte =
                tiles[tile * tile_bytes + (y % tile_side) * tile_side / 2 + (x % tile_side) / 2];
            const std::size_t colour = x % 2 == 0 ? byte & 0xF : byte >> 4;
            if (colour == 0) continue;  // transparent: all four bytes stay 0
            const std::uint16_t bgr = little_endian_halfword(&palette[2 * colour]);
            // 5 bits to 8, the top bits repeated below, so that full intensity is 255.
            auto channel = [&](int shift) {
                const auto five = static_cast<std::uint8_t>(bgr >> shift & 0x1F);
                return static_cast<std::uint8_t>(five << 3 | five >> 2);
            };
            std::uint8_t* pixel = &picture.rgba[(y * picture_side + x) * 4];
            pixel[0] = channel(0);
            pixel[1] = channel(5);
            pixel[2] = channel(10);
            pixel[3] = 255;
        }
    }
    return picture;
}

Result<std::optional<Picture>> read_picture(File& rom, const Places& places,
                                            std::uint16_t species) {
    using Found = std::optional<Picture>;
    if (!places.picture_table || !places.palette_table || species == 0 ||
        species > places.picture_table->count || species > places.palette_table->count) {
        return Found{};
    }
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    Result<std::optional<std::vector<std::uint8_t>>> tiles =
        read_packed(rom, *size, *places.picture_table, species, frame_bytes, largest_picture);
    if (!tiles) return tiles.failure();
    if (!*tiles) return Found{};
    Result<std::optional<std::vector<std::uint8_t>>> palette =
        read_packed(rom, *size, *places.palette_table, species, palette_bytes, largest_palette);
    if (!palette) return palette.failure();
    if (!*palette) return Found{};
    // The first frame, in the first form's colours.
    return Found{decode_picture(std::span(**tiles).first<frame_bytes>(),
                                std::span(**palette).first<palette_bytes>())};
}

Result<std::optional<Picture>> read_picture(const std::filesystem::path& path, const Places& places,
                                            std::uint16_t species) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<std::optional<Picture>> picture = read_picture(*rom, places, species);
    // Opened only for reading: a failing close loses nothing.
    (void)rom->close();
    return picture;
}

}  // namespace kestrivo::rom
