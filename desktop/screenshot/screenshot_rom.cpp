/*
 * Builds the screenshot's ROM file. A synthetic ROM is made and moved to the requested path, then
 * species code, names and LZ77-packed pictures are placed into it, and the starter table and the
 * first battle's byte are written last through a stream. game_name, tiles_of and palette_of turn
 * each creature's name and 64 x 64 indexed picture into the byte forms the game reads. Each call
 * to place_packed_picture starts where the previous one's returned offset points.
 */
#include "screenshot_rom.h"

#include <QString>
#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <vector>

#include "creatures.h"
#include "species_art.h"
#include "synthetic_rom.h"

namespace kestrivo::screenshot {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint32_t starter_function = 0x109E50;  // where English Ruby 1.0 has them
constexpr std::uint32_t starter_table = 0x3F76C4;
constexpr std::uint32_t level_call = 0x8219A;
constexpr std::uint32_t first_battle = 0x0B8EC;  // its species half, as bench's ROM places it
constexpr std::uint64_t picture_data = 0x300000;

// The species, by value; the first four have pictures.
const char16_t* const species_names[] = {u"?",       u"KNOSPEL",   u"FLÄMMCHEN", u"TRÖPFLING",
                                         u"MÜMMEL",  u"SUMSEL",    u"KIESELON",  u"WIRBELIX",
                                         u"FUNKÖR",  u"NEBELCHEN", u"ZAPPLER",   u"LAPINO♂",
                                         u"LAPINA♀", u"STÖBERICH", u"QUAPPEL",   u"GRÜNSPAN"};
// Sixteen names, so the placed species code is given exactly as many entries as the name list.
constexpr std::uint16_t species_count = std::size(species_names);

// A name in the Western releases' characters, then the end byte.
Bytes game_name(const QString& name) {
    Bytes bytes;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Capitals map onto a run of codes: 'K' becomes 0xBB + 10 = 0xC5.
        if (u >= u'A' && u <= u'Z') {
            bytes.push_back(static_cast<std::uint8_t>(0xBB + (u - u'A')));
        } else {
            switch (u) {
                case u'Ä':
                    bytes.push_back(0xF1);
                    break;
                case u'Ö':
                    bytes.push_back(0xF2);
                    break;
                case u'Ü':
                    bytes.push_back(0xF3);
                    break;
                case u'♂':
                    bytes.push_back(0xB5);
                    break;
                case u'♀':
                    bytes.push_back(0xB6);
                    break;
                case u'?':
                    bytes.push_back(0xAC);
                    break;
                // Any other character, such as a lower-case letter or a space, throws, so every
                // name in species_names must be written in capitals and the listed signs.
                default:
                    throw std::invalid_argument("no game character for a name's letter");
            }
        }
    }
    // 0xFF ends each name, so the names are not of a fixed length.
    bytes.push_back(0xFF);
    return bytes;
}

// The picture as the game keeps it: 8 x 8 tiles in rows, the left pixel in the low four bits.
Bytes tiles_of(const QImage& picture) {
    Bytes tiles;
    // Tiles go left to right, then top to bottom: 8 x 8 tiles of 32 bytes each, 2048 bytes in all.
    for (int tile_y = 0; tile_y < 64; tile_y += 8)
        for (int tile_x = 0; tile_x < 64; tile_x += 8)
            for (int y = tile_y; y < tile_y + 8; ++y)
                for (int x = tile_x; x < tile_x + 8; x += 2)
                    tiles.push_back(static_cast<std::uint8_t>(picture.pixelIndex(x, y) |
                                                              picture.pixelIndex(x + 1, y) << 4));
    return tiles;
}

// Its 16 colours of 15 bits, red in the low bits.
Bytes palette_of(const QImage& picture) {
    Bytes palette;
    for (int k = 0; k < 16; ++k) {
        // Colours past the picture's table are written as black.
        const QRgb colour = k < picture.colorCount() ? picture.color(k) : 0;
        // rgb(248, 248, 248) gives 31 in each channel, so the value 0x7FFF, stored low byte first
        // as 0xFF, 0x7F.
        const auto value = static_cast<std::uint16_t>(
            qRed(colour) >> 3 | (qGreen(colour) >> 3) << 5 | (qBlue(colour) >> 3) << 10);
        palette.push_back(static_cast<std::uint8_t>(value));
        palette.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return palette;
}

}  // namespace

void write_screenshot_rom(const std::filesystem::path& file) {
    const std::filesystem::path made =
        bench::synthetic_rom(file.filename().string(), "POKEMON RUBY", "AXVD", 16 * mib,
                             starter_function, starter_table, level_call);
    std::error_code other_disk;
    std::filesystem::rename(made, file, other_disk);
    // When rename reports an error, for example across file systems, the ROM is copied instead and
    // the made file removed.
    if (other_disk) {
        std::filesystem::copy_file(made, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(made);
    }

    testing::SpeciesCode code = testing::ruby_1_0_species;
    code.count = species_count;
    testing::place_species_code(file, code);
    std::vector<Bytes> names;
    for (const char16_t* name : species_names) names.push_back(game_name(QString::fromUtf16(name)));
    testing::place_names(file, code.names, names);
    std::uint64_t data = picture_data;
    // Value 0 is the "?" placeholder, so the four creatures become species 1 to 4.
    std::uint16_t species = 1;
    for (const Creature& creature : creatures()) {
        const testing::PackedPicture packed{testing::lz77_pack(tiles_of(creature.picture)),
                                            testing::lz77_pack(palette_of(creature.picture))};
        // The returned offset is where the next picture starts.
        data = testing::place_packed_picture(file, code, species++, data, packed);
    }

    // Opened for reading too, so the existing bytes are kept; output mode alone would truncate the
    // file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    auto put = [&](std::uint64_t at, std::span<const std::uint8_t> bytes) {
        out.seekp(static_cast<std::streamoff>(at));
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    // The first three species are the starters, the fourth the first battle's (half its value).
    const std::uint8_t starters[] = {1, 0, 2, 0, 3, 0};
    put(starter_table, starters);
    // Half of species 4.
    const std::uint8_t half = 2;
    put(first_battle, std::span(&half, 1));
    // The stream's error state stays set, so a failure in any earlier seek or write throws here.
    if (!out) throw std::runtime_error("cannot write the screenshot's ROM");
}

}  // namespace kestrivo::screenshot
