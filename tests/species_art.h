#pragma once

// The bytes of synthetic species names and pictures and of the game's code that names them, for
// the tests and the benchmarks alike (no test framework here).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/species/pictures.h"

namespace kestrivo::testing {

// Where a synthetic ROM keeps the game's functions that name the base stats, the type names and
// the type chart, and those tables.
struct DataCode {
    std::uint64_t base_stats_function;  // its load finds its word only at a multiple of four
    std::uint32_t base_stats;
    std::uint64_t type_names_function;  // the same
    std::uint32_t type_names;
    std::uint64_t type_chart_function;  // two past a multiple of four in every retail build
    std::uint32_t type_chart;
    std::uint64_t item_function = 0;  // at a multiple of four; none where item_count is 0
    std::uint32_t items = 0;
    std::uint16_t item_count = 0;
};

// Where a synthetic ROM keeps the game's functions that name the species' names, pictures and
// palettes, and those tables; and, where it has them, the base stats and types.
struct SpeciesCode {
    std::uint64_t name_function;
    std::uint32_t names;
    std::uint64_t picture_function;
    std::uint32_t pictures;
    std::uint64_t palette_function;
    std::uint32_t palettes;
    std::uint16_t count = 412;  // the species count in all three functions
    bool emerald = false;       // Emerald's picture function, and two frames a picture
    std::uint8_t name_last_index = 10;  // the name copy's loop runs while i <= this
    std::optional<DataCode> data = std::nullopt;
};
// English Ruby 1.0's tables at their places, its name function where it lies, and the other
// functions at places of our own choosing.
// clang-format off
inline constexpr SpeciesCode ruby_1_0_species{
    0x3DDA0, 0x1F716C, 0x40000, 0x1E8354, 0x40100, 0x1EA5B4, 412, false, 10,
    DataCode{0x40200, 0x1FEC18, 0x40300, 0x1F9870, 0x40402, 0x1F9720, 0x40500, 0x3C5564, 349}};
inline constexpr SpeciesCode sapphire_1_2_species{
    0x3DDA0, 0x1F7114, 0x40000, 0x1E82FC, 0x40100, 0x1EA55C, 412, false, 10,
    DataCode{0x40200, 0x1FEBC0, 0x40300, 0x1F9818, 0x40402, 0x1F96C8, 0x40500, 0x3C55DC, 349}};
inline constexpr SpeciesCode emerald_1_0_species{
    0x6B914, 0x3185C8, 0x40000, 0x30A18C, 0x40100, 0x303678, 412, true, 10,
    DataCode{0x40200, 0x3203CC, 0x40300, 0x31AE38, 0x40402, 0x31ACE8, 0x40500, 0x5839A0, 377}};
// FireRed keeps its names, pictures and palettes as Emerald does, one frame a picture: FireRed
// 1.0's tables at their places, the functions at places of our own, clear of make_kanto_rom's.
inline constexpr SpeciesCode firered_1_0_species{
    0x40FD0, 0x245EE0, 0x42000, 0x2350AC, 0x42100, 0x23730C, 412, true, 9,
    DataCode{0x42200, 0x254784, 0x42300, 0x24F1A0, 0x42402, 0x24F050, 0x42500, 0x3DB028, 375}};
// clang-format on

// Puts the three functions of `code` at their places in an existing file.
void place_species_code(const std::filesystem::path& file, const SpeciesCode& code);

// Puts the entries into the name table at `table`, the entry of value k at k * entry_size, each
// padded with zeros (an entry longer than entry_size runs into the next).
void place_names(const std::filesystem::path& file, std::uint64_t table,
                 const std::vector<std::vector<std::uint8_t>>& names, std::size_t entry_size = 11);

// Packed tiles and palette as a ROM holds them.
struct PackedPicture {
    std::vector<std::uint8_t> tiles;
    std::vector<std::uint8_t> palette;
};
// test_tiles(seed), with test_tiles(seed + 1) after them for two frames, and test_palette(seed),
// each packed.
PackedPicture packed_test_picture(std::uint8_t seed, bool two_frames = false);

// Puts the packed tiles and palette from `data` on and names them in the tables' entries of
// `species`, as the game's tables do (the picture's entry says 0x800 bytes, Emerald's too, and
// both tag the species); gives the offset after them.
std::uint64_t place_packed_picture(const std::filesystem::path& file, const SpeciesCode& code,
                                   std::uint16_t species, std::uint64_t data,
                                   const PackedPicture& picture);

// The same for packed_test_picture(seed), with two frames for Emerald.
std::uint64_t place_picture(const std::filesystem::path& file, const SpeciesCode& code,
                            std::uint16_t species, std::uint8_t seed, std::uint64_t data);

// Gives an existing ROM file the species' names and pictures: the three functions of `code`
// naming their tables, a name for every species ("SPECIES1" and so on, species 0 "NONE"), and
// pictures of species 1, 277, 280, 283 and count - 1 (packed_test_picture of the species' low
// byte) packed from `data` on; and the base stats and types where `code` has them
// (place_species_data).
void place_species(const std::filesystem::path& file, const SpeciesCode& code,
                   std::uint64_t data = 0x300000);

// A species' entry of the base-stats table: the retail values of Treecko, Torchic and Mudkip
// (277, 280, 283) and the types of Bulbasaur, Charmander and Squirtle (1, 4, 7); numbers of the
// species' own for every other, species 0 all zeros.
std::array<std::uint8_t, 28> test_base_stats(std::uint16_t species);

// The English type names, "NORMAL" to "DARK", as the games call them.
std::vector<std::string> english_type_names();

// A type chart as the games lay it out: triples of attacking type, defending type and factor,
// among them Fire on Grass 20 and Grass on Fire 5, then the separator FE FE 00 with Normal and
// Fight on Ghost 0 after it, then the end byte.
std::vector<std::uint8_t> test_type_chart();

// The item function with the word its load reaches naming `table`.
std::vector<std::uint8_t> item_function_bytes(std::uint32_t table);

// An item table of `count` items as the games lay it out, each entry holding its own number: item
// 0 "????????", 13 "POTION", 259 "MACH BIKE", 289 "TM01", any other "ITEM" and its number; items
// 259 to 288 and from 349 on are key items, as in the retail games.
std::vector<std::uint8_t> test_items(std::uint16_t count);

// Puts the functions of `code` naming their tables, the base stats of `count` species
// (test_base_stats), the English type names, test_type_chart and, where `code` has them,
// test_items into an existing file.
void place_species_data(const std::filesystem::path& file, const DataCode& code,
                        std::uint16_t count = 412);

// GBA LZ77 as the BIOS unpacks it, packed greedily: the longest earlier run of 3 to 18 bytes
// within 4096 bytes back, else a literal. With `literals_only` every block is a literal.
std::vector<std::uint8_t> lz77_pack(std::span<const std::uint8_t> data, bool literals_only = false);

// ASCII letters, digits, blanks and . - ' ? in the Western releases' characters, then the end
// byte.
std::vector<std::uint8_t> game_text(std::string_view ascii);

// A message in the Western releases' characters, written as the games' sources write it: what
// game_text takes, and ! , é, \n, \p, \l and {PLAYER}; then the end byte.
std::vector<std::uint8_t> message_bytes(std::string_view text);

// The English retail messages of Professor Oak at ball 0, 1 and 2 (Bulbasaur's, Squirtle's,
// Charmander's), as message_bytes takes them.
std::array<std::string, 3> english_oak_messages();

// A width table as the retail font's: 6 for most characters, 5 for f k l n r s t . and ',', 4 for
// i, 8 for the POKé glyphs; 512 bytes.
std::vector<std::uint8_t> test_font_widths();

// Where a synthetic FireRed or LeafGreen keeps what leads to Professor Oak's messages: the branch
// script, the three scripts it goes to, the messages, the width function and its table.
struct OakCode {
    std::uint64_t branch;
    std::array<std::uint32_t, 3> questions;
    std::array<std::uint32_t, 3> messages;
    std::uint64_t font_function;  // at a multiple of four, as its loads need
    std::uint32_t widths;
};
// FireRed 1.0's messages and width table at their places, the scripts and the function at places
// of our own, clear of make_kanto_rom's and firered_1_0_species'.
inline constexpr OakCode firered_1_0_oak{
    0x16A100, {0x16A200, 0x16A240, 0x16A280}, {0x18E272, 0x18E207, 0x18E194}, 0x42600, 0x217618};

// The width function with the word its load reaches naming `table`.
std::vector<std::uint8_t> font_width_function_bytes(std::uint32_t table);

// Puts the branch script, the three questions naming `messages` (each as message_bytes makes it),
// the messages, the width function and test_font_widths into an existing file.
void place_oak_words(const std::filesystem::path& file, const OakCode& code,
                     const std::array<std::string, 3>& messages = english_oak_messages());

// The game's functions with their varying bytes filled in: the name function placed at `place`
// (its load finds its word only at a place divisible by four), naming the table at `table`, and
// the picture (Ruby's and Sapphire's form, or Emerald's) and palette functions. `count` is the
// species count in their code.
std::vector<std::uint8_t> name_function_bytes(std::uint64_t place, std::uint32_t table,
                                              std::uint16_t count = 412,
                                              std::uint8_t entry_size = 11,
                                              std::uint8_t last_index = 10);
std::vector<std::uint8_t> picture_function_bytes(std::uint32_t table, std::uint16_t count = 412,
                                                 bool emerald = false);
std::vector<std::uint8_t> palette_function_bytes(std::uint32_t table, std::uint16_t count = 412);
// The base-stats and type-names functions with the word after them naming `table`; the code that
// names the type chart, placed at `place`, with the word its load reaches there naming `table`.
std::vector<std::uint8_t> base_stats_function_bytes(std::uint32_t table);
std::vector<std::uint8_t> type_names_function_bytes(std::uint32_t table);
std::vector<std::uint8_t> type_chart_function_bytes(std::uint64_t place, std::uint32_t table);

// A picture's tiles drawn from a seed: a frame of colour 1 round a square of colour 2 + seed % 14,
// on the transparent colour 0, with a diagonal of colour 15, so that a wrong tile order, nibble
// order or row shows. And 16 colours, colour k of the seed's own.
std::array<std::uint8_t, rom::picture_tile_bytes> test_tiles(std::uint8_t seed);
std::array<std::uint8_t, rom::palette_bytes> test_palette(std::uint8_t seed);

// The 64×64 RGBA picture those tiles and colours make, worked out pixel by pixel.
rom::Picture expected_picture(std::uint8_t seed);

// A table entry: the word naming `data` (a file offset), then two halfwords.
std::array<std::uint8_t, 8> table_entry(std::uint64_t data, std::uint16_t first,
                                        std::uint16_t second);

}  // namespace kestrivo::testing
