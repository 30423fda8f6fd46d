/*
 * Builds the bytes of a synthetic ROM for tests and writes them into an existing file at chosen
 * offsets. Game functions start from their masked code via filled; their count immediates, load
 * offsets and literal words are then patched so they point at tables. The tables hold game-encoded
 * names, LZ77-packed tiles and palettes, base stats, type names, a type chart, items and font
 * widths. place_species runs place_species_code, then place_species_data, then place_names, then
 * place_picture for each chosen species. It passes the returned offset from one picture call to
 * the next so that pictures follow one another, each aligned to four.
 */
#include "species_art.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include "rom/games/cartridge.h"
#include "rom/games/oak_words.h"
#include "rom/games/species_code.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_code.h"

namespace kestrivo::testing {

namespace {

// Stores the word little-endian at at..at+3 with no bounds check, so the caller must have sized
// the vector; 0x08123456 becomes 56 34 12 08.
void put_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(word >> (8 * k));
}

// `movs r0, #n; lsls r0, r0, #s` with n << s = count.
void put_count(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t count) {
    // Finds the smallest shift that leaves an 8-bit value which loses no bits when shifted back,
    // so count must be such a value. For 412 (0x19C), shift 0 leaves 412 > 0xFF and shift 1 leaves
    // 206, giving CE 20 for movs and 40 00 for lsls, since the shift's low two bits sit in bits
    // 6-7 and the rest in the next byte.
    unsigned shift = 0;
    while ((count >> shift) > 0xFF || (count >> shift << shift) != count) ++shift;
    bytes[at] = static_cast<std::uint8_t>(count >> shift);
    bytes[at + 1] = 0x20;
    bytes[at + 2] = static_cast<std::uint8_t>(shift << 6);
    bytes[at + 3] = static_cast<std::uint8_t>(shift >> 2);
}

// The code's bytes, each varying one 0xA5 until it is filled in.
std::vector<std::uint8_t> filled(const rom::MaskedCode& code) {
    // Only bytes whose fixed flag is false are overwritten, so every byte the mask keeps comes
    // through unchanged for the callers to patch around.
    std::vector<std::uint8_t> bytes(code.bytes.begin(), code.bytes.end());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (!code.fixed[k]) bytes[k] = 0xA5;
    }
    return bytes;
}

// The diagonal is tested first so it crosses the margin, the frame and the square. Pixels 0-7 and
// 56-63 are colour 0, 8-11 and 52-55 are the colour-1 frame, and 20-43 is the square in colour 2 +
// seed % 13 (2 to 14, e.g. seed 5 gives 7). Everything else is colour 0.
std::uint8_t colour_at(std::uint8_t seed, std::size_t x, std::size_t y) {
    if (x == y) return 15;
    if (x < 8 || y < 8 || x >= 56 || y >= 56) return 0;
    if (x < 12 || y < 12 || x >= 52 || y >= 52) return 1;
    if (x >= 20 && x < 44 && y >= 20 && y < 44) return static_cast<std::uint8_t>(2 + seed % 13);
    return 0;
}

// Puts bytes at an offset of an existing file.
void put(const std::filesystem::path& file, std::uint64_t at, std::span<const std::uint8_t> bytes) {
    // Opening with both in and out and no truncation keeps the file's other bytes and fails when
    // the file does not exist. The single check after the write catches a failed open, seek or
    // write, because the stream's failure flags persist.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// Writes the type byte 0x10 and the 24-bit size, then groups of a flag byte and up to eight
// blocks, taking flag bits from bit 7 down. Twenty zero bytes pack as 10 14 00 00 | 40 00 F0 00
// 00: a literal, an 18-byte copy at distance 1 (bit 6 set), then a literal for the last byte.
std::vector<std::uint8_t> lz77_pack(std::span<const std::uint8_t> data, bool literals_only) {
    std::vector<std::uint8_t> out{0x10, static_cast<std::uint8_t>(data.size()),
                                  static_cast<std::uint8_t>(data.size() >> 8),
                                  static_cast<std::uint8_t>(data.size() >> 16)};
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t flags_at = out.size();
        out.push_back(0);
        for (int block = 7; block >= 0 && at < data.size(); --block) {
            std::size_t best_length = 0, best_distance = 0;
            for (std::size_t distance = 1;
                 !literals_only && distance <= std::min<std::size_t>(at, 4096); ++distance) {
                std::size_t length = 0;
                // A match may overlap the bytes it is copying (distance less than length), which
                // is how runs of one byte pack.
                while (length < 18 && at + length < data.size() &&
                       data[at + length] == data[at + length - distance]) {
                    ++length;
                }
                // A strict comparison keeps the shortest distance among matches of equal length.
                if (length > best_length) best_length = length, best_distance = distance;
            }
            // The length field stores length - 3, so runs under 3 go out as literals and leave
            // their flag bit clear.
            if (best_length < 3) {
                out.push_back(data[at++]);
                continue;
            }
            out[flags_at] = static_cast<std::uint8_t>(out[flags_at] | 1 << block);
            out.push_back(
                static_cast<std::uint8_t>((best_length - 3) << 4 | (best_distance - 1) >> 8));
            out.push_back(static_cast<std::uint8_t>(best_distance - 1));
            at += best_length;
        }
    }
    return out;
}

// Upper- and lower-case letters and digits map onto consecutive code ranges. Every other
// character, blank included, becomes 0x00, and 0xFF always ends the text, so an empty string gives
// just FF. For example, "Ab1" gives BB D6 A2 FF.
std::vector<std::uint8_t> game_text(std::string_view ascii) {
    std::vector<std::uint8_t> bytes;
    for (char c : ascii) {
        if (c >= 'A' && c <= 'Z')
            bytes.push_back(static_cast<std::uint8_t>(0xBB + (c - 'A')));
        else if (c >= 'a' && c <= 'z')
            bytes.push_back(static_cast<std::uint8_t>(0xD5 + (c - 'a')));
        else if (c >= '0' && c <= '9')
            bytes.push_back(static_cast<std::uint8_t>(0xA1 + (c - '0')));
        else if (c == '.')
            bytes.push_back(0xAD);
        else if (c == '-')
            bytes.push_back(0xAE);
        else if (c == '\'')
            bytes.push_back(0xB4);
        else if (c == '?')
            bytes.push_back(0xAC);
        else
            bytes.push_back(0x00);
    }
    bytes.push_back(0xFF);
    return bytes;
}

// Patches the species count, the load's offset, the entry size, the last index and the literal
// word, which names the table as cartridge_base + table.
std::vector<std::uint8_t> name_function_bytes(std::uint64_t place, std::uint32_t table,
                                              std::uint16_t count, std::uint8_t entry_size,
                                              std::uint8_t last_index) {
    std::vector<std::uint8_t> bytes = filled(rom::name_function.code());
    put_count(bytes, rom::name_count_at, count);
    // ldr r7, [pc, #4 * n]: the word counts from the instruction's place + 4, rounded down to 4.
    const std::uint64_t base = (place + rom::name_load_at + 4) & ~std::uint64_t{3};
    // The immediate is the word's distance from the aligned base in words. For a load at 0x102 the
    // base is 0x104, and a word at 0x110 gives 3; the division is exact only when the word's place
    // is a multiple of four.
    bytes[rom::name_load_at] = static_cast<std::uint8_t>((place + rom::name_word_at - base) / 4);
    bytes[rom::name_entry_size_at] = entry_size;
    bytes[rom::name_last_index_at] = last_index;
    put_word(bytes, rom::name_word_at, rom::cartridge_base + table);
    return bytes;
}

std::vector<std::uint8_t> picture_function_bytes(std::uint32_t table, std::uint16_t count,
                                                 bool emerald) {
    std::vector<std::uint8_t> bytes =
        filled(emerald ? rom::picture_function_emerald.code() : rom::picture_function_ruby.code());
    // The two forms keep the count and the word at different offsets, so each offset is chosen
    // together with the code.
    put_count(bytes, emerald ? rom::picture_count_at_emerald : rom::picture_count_at_ruby, count);
    put_word(bytes, emerald ? rom::picture_word_at_emerald : rom::picture_word_at_ruby,
             rom::cartridge_base + table);
    return bytes;
}

std::vector<std::uint8_t> palette_function_bytes(std::uint32_t table, std::uint16_t count) {
    std::vector<std::uint8_t> bytes = filled(rom::palette_function.code());
    put_count(bytes, rom::palette_count_at, count);
    put_word(bytes, rom::palette_word_at, rom::cartridge_base + table);
    return bytes;
}

std::vector<std::uint8_t> base_stats_function_bytes(std::uint32_t table) {
    std::vector<std::uint8_t> bytes = filled(rom::base_stats_function.code());
    // Resizing makes the result end right after the literal word, zero-padding any gap between the
    // code and it.
    bytes.resize(rom::base_stats_word_at + 4);
    put_word(bytes, rom::base_stats_word_at, rom::cartridge_base + table);
    return bytes;
}

std::vector<std::uint8_t> item_function_bytes(std::uint32_t table) {
    std::vector<std::uint8_t> bytes = filled(rom::item_name_function.code());
    bytes.resize(rom::item_table_word_at + 4);
    put_word(bytes, rom::item_table_word_at, rom::cartridge_base + table);
    return bytes;
}

std::vector<std::uint8_t> test_items(std::uint16_t count) {
    // The table starts zeroed, so each name's bytes after its end byte, and any field not written
    // below, stay zero.
    std::vector<std::uint8_t> table(std::size_t{count} * rom::item_entry_size, 0);
    for (std::uint16_t number = 0; number < count; ++number) {
        const std::string name = number == 0     ? "????????"
                                 : number == 13  ? "POTION"
                                 : number == 259 ? "MACH BIKE"
                                 : number == 289 ? "TM01"
                                                 : "ITEM" + std::to_string(number);
        const std::vector<std::uint8_t> text = game_text(name);
        std::uint8_t* entry = table.data() + std::size_t{number} * rom::item_entry_size;
        std::copy(text.begin(), text.end(), entry);
        // The entry's own number goes in as a little-endian halfword, e.g. 300 as 2C 01; entry 300
        // is named "ITEM300".
        entry[rom::item_number_at] = static_cast<std::uint8_t>(number);
        entry[rom::item_number_at + 1] = static_cast<std::uint8_t>(number >> 8);
        // Items 259-288 and every item from 349 on get importance 1, all others 0.
        const bool key = (number >= 259 && number <= 288) || number >= 349;
        entry[rom::item_importance_at] = key ? std::uint8_t{1} : std::uint8_t{0};
    }
    return table;
}

std::vector<std::uint8_t> type_names_function_bytes(std::uint32_t table) {
    std::vector<std::uint8_t> bytes = filled(rom::type_names_function.code());
    bytes[0x0A] = 0x01;  // b: over the word
    bytes.resize(rom::type_names_word_at + 4);
    put_word(bytes, rom::type_names_word_at, rom::cartridge_base + table);
    return bytes;
}

// Unlike the name function, the load's immediate is read from the code as it stands, and the
// word's place is derived from it. For a load at 0x40406 with immediate 2, the base is 0x40408 and
// the word lands at 0x40410; the bytes are resized to end there.
std::vector<std::uint8_t> type_chart_function_bytes(std::uint64_t place, std::uint32_t table) {
    std::vector<std::uint8_t> bytes = filled(rom::type_chart_function.code());
    // ldr r0, [pc, #4 * n]: the word counts from the instruction's place + 4, rounded down to 4.
    const std::uint64_t load = place + rom::type_chart_load_at;
    const std::uint64_t word_at =
        ((load + 4) & ~std::uint64_t{3}) + 4 * bytes[rom::type_chart_load_at];
    bytes.resize(static_cast<std::size_t>(word_at - place + 4));
    put_word(bytes, static_cast<std::size_t>(word_at - place), rom::cartridge_base + table);
    return bytes;
}

// Bytes 0-7 hold six stats and two types, and bytes 0x14 and 0x15 hold the egg groups; all other
// bytes stay zero.
std::array<std::uint8_t, 28> test_base_stats(std::uint16_t species) {
    std::array<std::uint8_t, 28> entry{};
    if (species == 0) return entry;
    struct Retail {
        std::uint16_t species;
        std::array<std::uint8_t, 8> stats_and_types;
        std::array<std::uint8_t, 2> egg_groups;
    };
    // HP, Attack, Defense, Speed, Sp. Attack, Sp. Defense, two types; two egg groups.
    const Retail retail[] = {
        {277, {40, 45, 35, 70, 65, 55, 12, 12}, {1, 14}},  // Treecko, GRASS
        {280, {45, 60, 40, 45, 70, 50, 10, 10}, {5, 5}},   // Torchic, FIRE
        {283, {50, 70, 50, 40, 50, 50, 11, 11}, {1, 2}},   // Mudkip, WATER
        {1, {45, 49, 49, 45, 65, 65, 12, 3}, {1, 7}},      // Bulbasaur, GRASS and POISON
        {4, {39, 52, 43, 65, 60, 50, 10, 10}, {1, 14}},    // Charmander, FIRE
        {7, {44, 48, 65, 43, 50, 64, 11, 11}, {1, 2}},     // Squirtle, WATER
    };
    // A linear search returns the first retail row with this number.
    for (const Retail& r : retail) {
        if (r.species != species) continue;
        std::copy(r.stats_and_types.begin(), r.stats_and_types.end(), entry.begin());
        entry[0x14] = r.egg_groups[0];
        entry[0x15] = r.egg_groups[1];
        return entry;
    }
    // Every other species gets stat k = species * (k + 1) + k, truncated to a byte. Species 10
    // gets 10 21 32 43 54 65, types 10 and 0, and egg groups 11 and 4. Types stay in 0-17, and egg
    // groups in 1-15 and 1-7.
    for (std::size_t k = 0; k < 6; ++k) entry[k] = static_cast<std::uint8_t>(species * (k + 1) + k);
    entry[6] = static_cast<std::uint8_t>(species % 18);
    entry[7] = static_cast<std::uint8_t>((species / 18) % 18);
    entry[0x14] = static_cast<std::uint8_t>(species % 15 + 1);
    entry[0x15] = static_cast<std::uint8_t>(species % 7 + 1);
    return entry;
}

// The position of each name is its type number: 4 GROUND, 10 FIRE, 11 WATER, 12 GRASS, 13 ELECTR,
// so the chart's numbers index this list.
std::vector<std::string> english_type_names() {
    return {"NORMAL", "FIGHT", "FLYING", "POISON", "GROUND", "ROCK",   "BUG", "GHOST",  "STEEL",
            "???",    "FIRE",  "WATER",  "GRASS",  "ELECTR", "PSYCHC", "ICE", "DRAGON", "DARK"};
}

// Each triple is attacker, defender, factor, using the type numbers of english_type_names; 0xFF
// alone ends the chart.
std::vector<std::uint8_t> test_type_chart() {
    return {
        10,   12,   20,  // Fire on Grass
        10,   11,   5,   // Fire on Water
        11,   10,   20,  // Water on Fire
        11,   12,   5,   // Water on Grass
        12,   11,   20,  // Grass on Water
        12,   10,   5,   // Grass on Fire
        13,   4,    0,   // Electric on Ground
        0,    5,    5,   // Normal on Rock
        0xFE, 0xFE, 0,   // the separator: what follows applies only without Foresight
        0,    7,    0,   // Normal on Ghost
        1,    7,    0,   // Fight on Ghost
        0xFF,
    };
}

void place_species_data(const std::filesystem::path& file, const DataCode& code,
                        std::uint16_t count) {
    // The functions go in before their tables; every write goes to an independent offset.
    put(file, code.base_stats_function, base_stats_function_bytes(code.base_stats));
    put(file, code.type_names_function, type_names_function_bytes(code.type_names));
    put(file, code.type_chart_function,
        type_chart_function_bytes(code.type_chart_function, code.type_chart));
    std::vector<std::uint8_t> stats;
    // Species k's 28-byte entry lands at k * 28, species 0 first and all zeros.
    for (std::uint16_t species = 0; species < count; ++species) {
        const std::array<std::uint8_t, 28> entry = test_base_stats(species);
        stats.insert(stats.end(), entry.begin(), entry.end());
    }
    put(file, code.base_stats, stats);
    std::vector<std::uint8_t> names;
    for (const std::string& name : english_type_names()) {
        std::vector<std::uint8_t> entry = game_text(name);
        // Each name is padded with zeros, or truncated, to seven bytes; the longest name, six
        // letters plus its end byte, fits exactly.
        entry.resize(7, 0);
        names.insert(names.end(), entry.begin(), entry.end());
    }
    put(file, code.type_names, names);
    put(file, code.type_chart, test_type_chart());
    // The item function and table are written only when the layout declares items.
    if (code.item_count > 0) {
        put(file, code.item_function, item_function_bytes(code.items));
        put(file, code.items, test_items(code.item_count));
    }
}

// Tiles are 4 bits a pixel, 32 bytes to an 8×8 tile, ordered row by row eight tiles across. Pixel
// (21, 10) is in tile 1 * 8 + 2 = 10, at byte 320 + 8 + 2 = 330, in its high nibble because x is
// odd.
std::array<std::uint8_t, rom::picture_tile_bytes> test_tiles(std::uint8_t seed) {
    std::array<std::uint8_t, rom::picture_tile_bytes> tiles{};
    for (std::size_t y = 0; y < rom::picture_side; ++y) {
        for (std::size_t x = 0; x < rom::picture_side; ++x) {
            const std::size_t tile = (y / 8) * 8 + x / 8;
            std::uint8_t& byte = tiles[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            const std::uint8_t colour = colour_at(seed, x, y);
            // An even x takes the low nibble and an odd x the high one; each write keeps the other
            // nibble.
            byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0xF0) | colour
                                                        : (byte & 0x0F) | colour << 4);
        }
    }
    return tiles;
}

// Each colour is a little-endian halfword with red in bits 0-4, green in bits 5-9 and blue in bits
// 10-14. Seed 0, colour 1 gives red 2, green 30 and blue 5, that is 0x17C2, stored as C2 17.
std::array<std::uint8_t, rom::palette_bytes> test_palette(std::uint8_t seed) {
    std::array<std::uint8_t, rom::palette_bytes> palette{};
    for (std::size_t k = 0; k < 16; ++k) {
        // Red, green and blue of five bits each, different for every colour and seed.
        const auto red = static_cast<std::uint16_t>((k * 2 + seed) % 32);
        const auto green = static_cast<std::uint16_t>((31 - k + seed * 3) % 32);
        const auto blue = static_cast<std::uint16_t>((k * 5 + seed * 7) % 32);
        const auto bgr = static_cast<std::uint16_t>(red | green << 5 | blue << 10);
        palette[2 * k] = static_cast<std::uint8_t>(bgr);
        palette[2 * k + 1] = static_cast<std::uint8_t>(bgr >> 8);
    }
    return palette;
}

// Works from colour_at and test_palette, not from the tiles, so it checks a decoder independently
// of test_tiles' packing.
rom::Picture expected_picture(std::uint8_t seed) {
    rom::Picture picture;
    const std::array<std::uint8_t, rom::palette_bytes> palette = test_palette(seed);
    // Five bits to eight with the top bits repeated below: 0 stays 0, 31 becomes 255.
    auto eight = [](unsigned five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    for (std::size_t y = 0; y < rom::picture_side; ++y) {
        for (std::size_t x = 0; x < rom::picture_side; ++x) {
            const std::uint8_t colour = colour_at(seed, x, y);
            // Colour-0 pixels are skipped and keep whatever the constructed Picture holds there.
            if (colour == 0) continue;
            const unsigned bgr =
                unsigned{palette[2u * colour]} | unsigned{palette[2u * colour + 1]} << 8;
            std::uint8_t* pixel = &picture.rgba[(y * rom::picture_side + x) * 4];
            pixel[0] = eight(bgr & 0x1F);
            pixel[1] = eight(bgr >> 5 & 0x1F);
            pixel[2] = eight(bgr >> 10 & 0x1F);
            pixel[3] = 255;
        }
    }
    return picture;
}

PackedPicture packed_test_picture(std::uint8_t seed, bool two_frames) {
    std::vector<std::uint8_t> tiles;
    // The second frame uses seed + 1, wrapping at 256; the palette is always the first frame's
    // seed.
    for (int frame = 0; frame < (two_frames ? 2 : 1); ++frame) {
        const auto drawn = test_tiles(static_cast<std::uint8_t>(seed + frame));
        tiles.insert(tiles.end(), drawn.begin(), drawn.end());
    }
    return {lz77_pack(tiles), lz77_pack(test_palette(seed))};
}

std::array<std::uint8_t, 8> table_entry(std::uint64_t data, std::uint16_t first,
                                        std::uint16_t second) {
    // The word is cartridge_base + data cut to 32 bits; all three values are stored little-endian.
    const auto word = static_cast<std::uint32_t>(rom::cartridge_base + data);
    return {static_cast<std::uint8_t>(word),       static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24),
            static_cast<std::uint8_t>(first),      static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(second),     static_cast<std::uint8_t>(second >> 8)};
}

void place_species_code(const std::filesystem::path& file, const SpeciesCode& code) {
    // The name entry size is always 11 here; only the last index varies by layout.
    put(file, code.name_function,
        name_function_bytes(code.name_function, code.names, code.count, 11, code.name_last_index));
    put(file, code.picture_function,
        picture_function_bytes(code.pictures, code.count, code.emerald));
    put(file, code.palette_function, palette_function_bytes(code.palettes, code.count));
}

void place_names(const std::filesystem::path& file, std::uint64_t table,
                 const std::vector<std::vector<std::uint8_t>>& names, std::size_t entry_size) {
    // Every entry starts at k * entry_size. The vector grows only if the last entries run past the
    // table, and an overrunning entry is partly overwritten by the next name.
    std::vector<std::uint8_t> bytes(names.size() * entry_size, 0);
    for (std::size_t k = 0; k < names.size(); ++k) {
        bytes.resize(std::max(bytes.size(), k * entry_size + names[k].size()));
        std::copy(names[k].begin(), names[k].end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(k * entry_size));
    }
    put(file, table, bytes);
}

std::uint64_t place_packed_picture(const std::filesystem::path& file, const SpeciesCode& code,
                                   std::uint16_t species, std::uint64_t data,
                                   const PackedPicture& picture) {
    // The palette starts at the next multiple of four after the tiles. Data at 0x300000 with 0x1F3
    // tile bytes puts it at 0x3001F4.
    const std::uint64_t palette_at = (data + picture.tiles.size() + 3) & ~std::uint64_t{3};
    put(file, data, picture.tiles);
    put(file, palette_at, picture.palette);
    // Both entries sit at species * 8 in their tables; the picture entry carries 0x800 and the
    // species, and the palette entry carries the species and 0.
    put(file, code.pictures + std::uint64_t{species} * 8, table_entry(data, 0x800, species));
    put(file, code.palettes + std::uint64_t{species} * 8, table_entry(palette_at, species, 0));
    // The returned offset is aligned to four, ready as the next call's data.
    return (palette_at + picture.palette.size() + 3) & ~std::uint64_t{3};
}

std::uint64_t place_picture(const std::filesystem::path& file, const SpeciesCode& code,
                            std::uint16_t species, std::uint8_t seed, std::uint64_t data) {
    return place_packed_picture(file, code, species, data, packed_test_picture(seed, code.emerald));
}

void place_species(const std::filesystem::path& file, const SpeciesCode& code, std::uint64_t data) {
    place_species_code(file, code);
    // Base stats and types are written only when the layout has a DataCode.
    if (code.data) place_species_data(file, *code.data, code.count);
    std::vector<std::vector<std::uint8_t>> names;
    for (std::uint16_t species = 0; species < code.count; ++species) {
        // "SPECIES411" with its end byte is 11 bytes, exactly the default entry size.
        names.push_back(game_text(species == 0 ? "NONE" : "SPECIES" + std::to_string(species)));
    }
    place_names(file, code.names, names);
    // The seed is the species' low byte: 277, 280, 283 and 411 give 21, 24, 27 and 155. Each call
    // starts where the previous one ended.
    for (const auto species : {1, 277, 280, 283, code.count - 1}) {
        const auto value = static_cast<std::uint16_t>(species);
        data = place_picture(file, code, value, static_cast<std::uint8_t>(value), data);
    }
}

}  // namespace kestrivo::testing

namespace kestrivo::testing {

// Escapes are a backslash and a letter in the text itself, not control characters. "Hi!" followed
// by \n gives C2 DD AB FE FF.
std::vector<std::uint8_t> message_bytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        if (text.starts_with("\\n") || text.starts_with("\\p") || text.starts_with("\\l")) {
            bytes.push_back(text[1] == 'n' ? 0xFE : text[1] == 'p' ? 0xFB : 0xFA);
            text.remove_prefix(2);
        } else if (text.starts_with("{PLAYER}")) {
            bytes.insert(bytes.end(), {0xFD, 0x01});
            text.remove_prefix(8);
        } else if (text.starts_with("\xC3\xA9")) {  // é
            bytes.push_back(0x1B);
            text.remove_prefix(2);
        } else if (text.front() == '!' || text.front() == ',') {
            bytes.push_back(text.front() == '!' ? 0xAB : 0xB8);
            text.remove_prefix(1);
        } else {
            // Any other character goes through game_text one at a time, and only its code is kept,
            // so unknown characters become 0x00.
            std::vector<std::uint8_t> one = game_text(text.substr(0, 1));
            bytes.push_back(one.front());
            text.remove_prefix(1);
        }
    }
    bytes.push_back(0xFF);
    return bytes;
}

std::array<std::string, 3> english_oak_messages() {
    return {
        "I see! BULBASAUR is your choice.\\nIt's very easy to raise.\\pSo, {PLAYER}, you want "
        "to go with\\nthe GRASS POK\xC3\xA9MON BULBASAUR?",
        "Hm! SQUIRTLE is your choice.\\nIt's one worth raising.\\pSo, {PLAYER}, you've "
        "decided on the\\nWATER POK\xC3\xA9MON SQUIRTLE?",
        "Ah! CHARMANDER is your choice.\\nYou should raise it patiently.\\pSo, {PLAYER}, "
        "you're claiming the\\nFIRE POK\xC3\xA9MON CHARMANDER?"};
}

// Indices are character codes, found through message_bytes, so the table follows the same
// encoding; 'f' sets index 0xDA to 5.
std::vector<std::uint8_t> test_font_widths() {
    std::vector<std::uint8_t> widths(rom::font_width_table_size, 6);
    for (char c : std::string_view("fklnrst.,"))
        widths[message_bytes(std::string(1, c)).front()] = 5;
    widths[message_bytes("i").front()] = 4;
    for (std::uint8_t glyph = 0x53; glyph <= 0x59; ++glyph) widths[glyph] = 8;
    return widths;
}

std::vector<std::uint8_t> font_width_function_bytes(std::uint32_t table) {
    std::vector<std::uint8_t> code = filled(rom::font_width_function.code());
    // This word is written before the resize, so it survives only if the code reaches past offset
    // 0x1B.
    put_word(code, 0x18, rom::cartridge_base + 0x700000);  // the other font's table
    code.resize(rom::font_width_word_at + 4);
    put_word(code, rom::font_width_word_at, rom::cartridge_base + table);
    return code;
}

void place_oak_words(const std::filesystem::path& file, const OakCode& code,
                     const std::array<std::string, 3>& messages) {
    // Each 11-byte record holds n at offset 3 and ends with the address of question n; a single
    // 0x02 ends the branch script.
    std::vector<std::uint8_t> branch;
    for (std::uint8_t n = 0; n < 3; ++n) {
        branch.insert(branch.end(), {0x21, 0x01, 0x40, n, 0x00, 0x06, 0x01, 0, 0, 0, 0});
        put_word(branch, branch.size() - 4, rom::cartridge_base + code.questions[n]);
    }
    branch.push_back(0x02);
    put(file, code.branch, branch);
    for (std::size_t n = 0; n < 3; ++n) {
        // The message's address goes into the word at offset 2 of each 8-byte question script.
        std::vector<std::uint8_t> question{0x0F, 0x00, 0, 0, 0, 0, 0x09, 0x05};
        put_word(question, 2, rom::cartridge_base + code.messages[n]);
        put(file, code.questions[n], question);
        put(file, code.messages[n], message_bytes(messages[n]));
    }
    put(file, code.font_function, font_width_function_bytes(code.widths));
    put(file, code.widths, test_font_widths());
}

}  // namespace kestrivo::testing
