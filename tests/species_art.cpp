#include "species_art.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include "rom/games/species_code.h"
#include "rom/games/starter_code.h"

namespace kestrivo::testing {

namespace {

void put_word(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (std::size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(word >> (8 * k));
}

// `movs r0, #n; lsls r0, r0, #s` with n << s = count.
void put_count(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t count) {
    unsigned shift = 0;
    while ((count >> shift) > 0xFF || (count >> shift << shift) != count) ++shift;
    bytes[at] = static_cast<std::uint8_t>(count >> shift);
    bytes[at + 1] = 0x20;
    bytes[at + 2] = static_cast<std::uint8_t>(shift << 6);
    bytes[at + 3] = static_cast<std::uint8_t>(shift >> 2);
}

// The code's bytes, each varying one 0xA5 until it is filled in.
std::vector<std::uint8_t> filled(const rom::MaskedCode& code) {
    std::vector<std::uint8_t> bytes(code.bytes.begin(), code.bytes.end());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (!code.fixed[k]) bytes[k] = 0xA5;
    }
    return bytes;
}

std::uint8_t colour_at(std::uint8_t seed, std::size_t x, std::size_t y) {
    if (x == y) return 15;
    if (x < 8 || y < 8 || x >= 56 || y >= 56) return 0;
    if (x < 12 || y < 12 || x >= 52 || y >= 52) return 1;
    if (x >= 20 && x < 44 && y >= 20 && y < 44) return static_cast<std::uint8_t>(2 + seed % 13);
    return 0;
}

// Puts bytes at an offset of an existing file.
void put(const std::filesystem::path& file, std::uint64_t at, std::span<const std::uint8_t> bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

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
                while (length < 18 && at + length < data.size() &&
                       data[at + length] == data[at + length - distance]) {
                    ++length;
                }
                if (length > best_length) best_length = length, best_distance = distance;
            }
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
        else
            bytes.push_back(0x00);
    }
    bytes.push_back(0xFF);
    return bytes;
}

std::vector<std::uint8_t> name_function_bytes(std::uint64_t place, std::uint32_t table,
                                              std::uint16_t count, std::uint8_t entry_size,
                                              std::uint8_t last_index) {
    std::vector<std::uint8_t> bytes = filled(rom::name_function.code());
    put_count(bytes, rom::name_count_at, count);
    // ldr r7, [pc, #4 * n]: the word counts from the instruction's place + 4, rounded down to 4.
    const std::uint64_t base = (place + rom::name_load_at + 4) & ~std::uint64_t{3};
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

std::array<std::uint8_t, rom::picture_tile_bytes> test_tiles(std::uint8_t seed) {
    std::array<std::uint8_t, rom::picture_tile_bytes> tiles{};
    for (std::size_t y = 0; y < rom::picture_side; ++y) {
        for (std::size_t x = 0; x < rom::picture_side; ++x) {
            const std::size_t tile = (y / 8) * 8 + x / 8;
            std::uint8_t& byte = tiles[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
            const std::uint8_t colour = colour_at(seed, x, y);
            byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0xF0) | colour
                                                        : (byte & 0x0F) | colour << 4);
        }
    }
    return tiles;
}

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

rom::Picture expected_picture(std::uint8_t seed) {
    rom::Picture picture;
    const std::array<std::uint8_t, rom::palette_bytes> palette = test_palette(seed);
    // Five bits to eight with the top bits repeated below: 0 stays 0, 31 becomes 255.
    auto eight = [](unsigned five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    for (std::size_t y = 0; y < rom::picture_side; ++y) {
        for (std::size_t x = 0; x < rom::picture_side; ++x) {
            const std::uint8_t colour = colour_at(seed, x, y);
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
    for (int frame = 0; frame < (two_frames ? 2 : 1); ++frame) {
        const auto drawn = test_tiles(static_cast<std::uint8_t>(seed + frame));
        tiles.insert(tiles.end(), drawn.begin(), drawn.end());
    }
    return {lz77_pack(tiles), lz77_pack(test_palette(seed))};
}

std::array<std::uint8_t, 8> table_entry(std::uint64_t data, std::uint16_t first,
                                        std::uint16_t second) {
    const auto word = static_cast<std::uint32_t>(rom::cartridge_base + data);
    return {static_cast<std::uint8_t>(word),       static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24),
            static_cast<std::uint8_t>(first),      static_cast<std::uint8_t>(first >> 8),
            static_cast<std::uint8_t>(second),     static_cast<std::uint8_t>(second >> 8)};
}

void place_species_code(const std::filesystem::path& file, const SpeciesCode& code) {
    put(file, code.name_function,
        name_function_bytes(code.name_function, code.names, code.count, 11, code.name_last_index));
    put(file, code.picture_function,
        picture_function_bytes(code.pictures, code.count, code.emerald));
    put(file, code.palette_function, palette_function_bytes(code.palettes, code.count));
}

void place_names(const std::filesystem::path& file, std::uint64_t table,
                 const std::vector<std::vector<std::uint8_t>>& names, std::size_t entry_size) {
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
    const std::uint64_t palette_at = (data + picture.tiles.size() + 3) & ~std::uint64_t{3};
    put(file, data, picture.tiles);
    put(file, palette_at, picture.palette);
    put(file, code.pictures + std::uint64_t{species} * 8, table_entry(data, 0x800, species));
    put(file, code.palettes + std::uint64_t{species} * 8, table_entry(palette_at, species, 0));
    return (palette_at + picture.palette.size() + 3) & ~std::uint64_t{3};
}

std::uint64_t place_picture(const std::filesystem::path& file, const SpeciesCode& code,
                            std::uint16_t species, std::uint8_t seed, std::uint64_t data) {
    return place_packed_picture(file, code, species, data, packed_test_picture(seed, code.emerald));
}

void place_species(const std::filesystem::path& file, const SpeciesCode& code, std::uint64_t data) {
    place_species_code(file, code);
    std::vector<std::vector<std::uint8_t>> names;
    for (std::uint16_t species = 0; species < code.count; ++species) {
        names.push_back(game_text(species == 0 ? "NONE" : "SPECIES" + std::to_string(species)));
    }
    place_names(file, code.names, names);
    for (const auto species : {1, 277, 280, 283, code.count - 1}) {
        const auto value = static_cast<std::uint16_t>(species);
        data = place_picture(file, code, value, static_cast<std::uint8_t>(value), data);
    }
}

}  // namespace kestrivo::testing
