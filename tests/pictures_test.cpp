// The species' front pictures read from the ROM: found through the game's code, unpacked and
// turned into pixels, and nothing at all for data that does not hold a picture.
#include "rom/species/pictures.h"

#include <gtest/gtest.h>

#include "rom/games/identity.h"
#include "rom/species/lz77.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

constexpr std::uint64_t mib = 1024 * 1024;
constexpr std::uint64_t data = 0x200000;  // where the packed pictures go

// A German Ruby (or Emerald) of 4 MiB with the three functions.
const testing::SpeciesCode ruby_code{0x20000, 0x100000, 0x20100, 0x110000, 0x20200, 0x120000};
const testing::SpeciesCode emerald_code{0x20000, 0x100000, 0x20100, 0x110000,
                                        0x20200, 0x120000, 412,     true};

std::filesystem::path make_species_rom(const TempDir& dir, const testing::SpeciesCode& code) {
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, code.emerald ? "POKEMON EMER" : "POKEMON RUBY",
                      code.emerald ? "BPED" : "AXVD", 0, 4 * mib);
    testing::place_species_code(file, code);
    return file;
}

Places places_of(const std::filesystem::path& file) {
    Result<Identity> identity = identify_rom(file);
    EXPECT_TRUE(identity.ok());
    return identity.ok() ? identity->places : Places{};
}

std::optional<Picture> picture_of(const std::filesystem::path& file, std::uint16_t species) {
    Result<std::optional<Picture>> picture = read_picture(file, places_of(file), species);
    EXPECT_TRUE(picture.ok());
    return picture.ok() ? *picture : std::nullopt;
}

TEST(Pictures, AreTheFirstFrameInTheSpeciesOwnColours) {
    TempDir dir;
    for (const testing::SpeciesCode& code : {ruby_code, emerald_code}) {
        SCOPED_TRACE(code.emerald ? "Emerald: two frames" : "Ruby");
        const std::filesystem::path file = make_species_rom(dir, code);
        std::uint64_t next = testing::place_picture(file, code, 1, 40, data);
        next = testing::place_picture(file, code, 277, 3, next);
        testing::place_picture(file, code, 412, 9, next);
        EXPECT_EQ(places_of(file).picture_table, (SpeciesTable{code.pictures, 412}));
        EXPECT_EQ(places_of(file).palette_table, (SpeciesTable{code.palettes, 412}));
        EXPECT_EQ(picture_of(file, 277), testing::expected_picture(3));
        EXPECT_EQ(picture_of(file, 1), testing::expected_picture(40));
        EXPECT_EQ(picture_of(file, 412),
                  testing::expected_picture(9));  // the code lets 412 through
        // No picture: value 0, past the count, a species without an entry.
        EXPECT_EQ(picture_of(file, 0), std::nullopt);
        EXPECT_EQ(picture_of(file, 413), std::nullopt);
        EXPECT_EQ(picture_of(file, 2), std::nullopt);
    }
}

TEST(Pictures, DecodeTilesNibblesAndColours) {
    // One pixel in each corner, the low nibble the left pixel; colour 0 stays transparent.
    std::array<std::uint8_t, picture_tile_bytes> tiles{};
    tiles[0] = 0x21;                // (0, 0) colour 1, (1, 0) colour 2
    tiles[7 * 32 + 3] = 0x30;       // tile 7, row 0, byte 3: (63, 0) colour 3
    tiles[56 * 32 + 7 * 4] = 0x04;  // tile 56, row 7: (0, 63) colour 4
    tiles[63 * 32 + 31] = 0xF0;     // the last byte: (63, 63) colour 15
    std::array<std::uint8_t, palette_bytes> palette{};
    auto colour = [&](std::size_t k, std::uint16_t bgr) {
        palette[2 * k] = static_cast<std::uint8_t>(bgr);
        palette[2 * k + 1] = static_cast<std::uint8_t>(bgr >> 8);
    };
    colour(0, 0x7FFF);  // never shown
    colour(1, 0x001F);  // red
    colour(2, 0x03E0);  // green
    colour(3, 0x7C00);  // blue
    colour(4, 0x4210);  // 16 in each: 132 in eight bits
    colour(15, 0x0001);
    const Picture picture = decode_picture(tiles, palette);
    auto pixel = [&](std::size_t x, std::size_t y) {
        const std::uint8_t* p = &picture.rgba[(y * picture_side + x) * 4];
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    using Pixel = std::array<std::uint8_t, 4>;
    EXPECT_EQ(pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixel(1, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixel(63, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(pixel(0, 63), (Pixel{132, 132, 132, 255}));
    EXPECT_EQ(pixel(63, 63), (Pixel{8, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixel(62, 63), (Pixel{0, 0, 0, 0}));
}

TEST(Pictures, CastformShowsItsFirstForm) {
    TempDir dir;
    const std::filesystem::path file = make_species_rom(dir, ruby_code);
    // Four forms of tiles and four palettes of 16 colours, the first form's first.
    Bytes tiles, palettes;
    for (std::uint8_t form = 0; form < 4; ++form) {
        const auto drawn = testing::test_tiles(static_cast<std::uint8_t>(11 + form));
        const auto colours = testing::test_palette(static_cast<std::uint8_t>(11 + form));
        tiles.insert(tiles.end(), drawn.begin(), drawn.end());
        palettes.insert(palettes.end(), colours.begin(), colours.end());
    }
    testing::place_packed_picture(file, ruby_code, 385, data,
                                  {testing::lz77_pack(tiles), testing::lz77_pack(palettes)});
    EXPECT_EQ(picture_of(file, 385), testing::expected_picture(11));
}

TEST(Pictures, DataThatHoldsNoPictureGivesNone) {
    const testing::PackedPicture good = testing::packed_test_picture(5);
    Bytes cut_tiles = good.tiles;
    cut_tiles.resize(cut_tiles.size() / 2);
    Bytes small = testing::lz77_pack(Bytes(picture_tile_bytes - 1, 0x11));
    Bytes huge{0x10, 0xFF, 0xFF, 0xFF};  // 16 MiB claimed, then literals
    for (int k = 0; k < 64; ++k) huge.insert(huge.end(), {0x00, 1, 2, 3, 4, 5, 6, 7, 8});
    Bytes before_start = {0x10, 0x00, 0x08, 0x00, 0x80, 0x00, 0x05};  // a reference first

    struct Case {
        const char* what;
        testing::PackedPicture picture;
        std::uint64_t at = data;
    };
    const Case cases[] = {
        {"tiles that claim 16 MiB", {huge, good.palette}},
        {"tiles that run past their input", {cut_tiles, good.palette}, 4 * mib - cut_tiles.size()},
        {"tiles of less than a frame", {small, good.palette}},
        {"tiles that refer to before their start", {before_start, good.palette}},
        {"tiles that are not packed", {Bytes(picture_tile_bytes, 0x11), good.palette}},
        {"a palette that is not packed", {good.tiles, Bytes(palette_bytes + 4, 0x22)}},
        {"a palette of fewer than 16 colours", {good.tiles, testing::lz77_pack(Bytes(30, 1))}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = make_species_rom(dir, ruby_code);
        // The file ends where the data does, so that running past it runs past the file.
        const std::uint64_t end =
            testing::place_packed_picture(file, ruby_code, 1, c.at, c.picture);
        if (c.at != data) std::filesystem::resize_file(file, std::min(end, 4 * mib));
        EXPECT_EQ(picture_of(file, 1), std::nullopt);
    }

    // Entries whose words name no place in the file.
    TempDir other;
    const std::filesystem::path file = make_species_rom(other, ruby_code);
    testing::place_picture(file, ruby_code, 1, 5, data);
    EXPECT_TRUE(picture_of(file, 1));
    for (const std::uint32_t word : {0x00000000u, 0x08400000u, 0x083FFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(word);
        for (const std::uint32_t table : {ruby_code.pictures, ruby_code.palettes}) {
            testing::poke(
                file, table + 8,
                {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)});
            EXPECT_EQ(picture_of(file, 1), std::nullopt);
            testing::place_picture(file, ruby_code, 1, 5, data);
        }
    }
}

TEST(Pictures, NoTablesNoPicture) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVD", 0, 4 * mib);
    const Places places = places_of(file);
    EXPECT_EQ(places.picture_table, std::nullopt);
    EXPECT_EQ(*read_picture(file, places, 1), std::nullopt);
    // The file's absence is a failure, not a missing picture.
    EXPECT_EQ(read_picture(dir / "gone.gba", places, 1).failure(), Failure::open_failed);
}

TEST(Pictures, AKnownBuildsTablesAreConfirmedByWhatTheyHold) {
    TempDir dir;
    const std::filesystem::path file = dir / "rom.gba";
    testing::make_rom(file, "POKEMON RUBY", "AXVE", 0);
    testing::place_retail_code(file, testing::ruby_1_0);
    testing::place_species(file, testing::ruby_1_0_species);
    // Without the picture and palette functions the tables still stand, holding what they hold.
    testing::poke(file, testing::ruby_1_0_species.picture_function, Bytes(0x60, 0));
    testing::poke(file, testing::ruby_1_0_species.palette_function, Bytes(0x60, 0));
    EXPECT_EQ(places_of(file).picture_table,
              (SpeciesTable{testing::ruby_1_0_species.pictures, 412}));
    EXPECT_EQ(picture_of(file, 277), testing::expected_picture(277 & 0xFF));

    // A table whose entry tags another species is not the table: nothing names it.
    testing::poke(file, testing::ruby_1_0_species.palettes + 411 * 8 + 4, {0x12, 0x00});
    EXPECT_EQ(places_of(file).palette_table, std::nullopt);
    EXPECT_EQ(picture_of(file, 277), std::nullopt);
}

TEST(Pictures, FireRedNamesAndShowsItsSpeciesThroughTheSameCode) {
    TempDir dir;
    const std::filesystem::path file = dir / "fire.gba";
    testing::make_kanto_rom(file);
    testing::place_species(file, testing::firered_1_0_species, 0x400000);
    Result<Identity> identity = identify_rom(file);
    ASSERT_TRUE(identity.ok());
    ASSERT_TRUE(identity->names.has_value());
    EXPECT_EQ(identity->names->name(1), "SPECIES1");
    EXPECT_EQ(identity->names->name(277), "SPECIES277");  // ten letters, past FireRed's loop constant
    EXPECT_EQ(identity->places.picture_table,
              (SpeciesTable{testing::firered_1_0_species.pictures, 412}));
    EXPECT_EQ(picture_of(file, 277), testing::expected_picture(277 & 0xFF));
}

}  // namespace
}  // namespace kestrivo::rom
