#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>

#include "rom/games/ball_scripts.h"
#include "rom/games/evolutions.h"
#include "rom/games/header.h"
#include "rom/games/rival.h"
#include "rom/games/starter_code.h"

namespace kestrivo::bench {

// A sparse ROM image of `size` bytes under the temporary folder: the header's title and code,
// the game's starter function at `function` with its word naming `table`, the call that gives
// the level at `level_call`, the first battle's code, the trainer and evolution functions where
// English Ruby 1.0 keeps them, and Treecko, Torchic and Mudkip in that table.
inline std::filesystem::path synthetic_rom(std::string_view name, std::string_view title,
                                           std::string_view code, std::uint64_t size,
                                           std::optional<std::uint32_t> function,
                                           std::uint32_t table,
                                           std::optional<std::uint32_t> level_call = {}) {
    const auto file = std::filesystem::temp_directory_path() / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.seekp(rom::title_offset);
        out << title;
        out.seekp(rom::code_offset);
        out << code;
        out.seekp(rom::fixed_value_offset);
        out.put(static_cast<char>(rom::fixed_value));
        if (function && level_call) {
            // The call that gives the level: a `bl` to the function, then level 5.
            const auto halfwords = static_cast<std::uint32_t>(
                (static_cast<std::int64_t>(*function) - *level_call - 4) / 2);
            const std::uint32_t high = 0xF000 | ((halfwords >> 11) & 0x7FF);
            const std::uint32_t low = 0xF800 | (halfwords & 0x7FF);
            out.seekp(*level_call);
            for (std::uint32_t halfword : {high, low}) {
                out.put(static_cast<char>(halfword));
                out.put(static_cast<char>(halfword >> 8));
            }
            out.write(reinterpret_cast<const char*>(rom::after_starter_call.data()),
                      rom::after_starter_call.size());
            const auto give = rom::give_code_bytes(5, 0);
            out.write(reinterpret_cast<const char*>(give.data()), give.size());
        }
        if (function) {
            out.seekp(*function);
            out.write(reinterpret_cast<const char*>(rom::starter_function.data()),
                      rom::starter_function.size());
            const std::uint32_t address = rom::cartridge_base + table;
            for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(address >> shift));
        }
        // The trainer function naming English Ruby 1.0's trainer table, the evolution function
        // naming its evolution table, and the starters' lines there.
        auto put_word = [&](std::uint32_t word) {
            for (int shift = 0; shift < 32; shift += 8) out.put(static_cast<char>(word >> shift));
        };
        out.seekp(0x81F54);
        out.write(reinterpret_cast<const char*>(rom::trainer_function.data()),
                  rom::trainer_function.size());
        put_word(rom::cartridge_base + 0x1F04FC);
        out.seekp(0x50000);
        out.write(reinterpret_cast<const char*>(rom::evolution_function.data()),
                  rom::evolution_function.size());
        put_word(rom::cartridge_base + 0x203B68);
        for (std::uint32_t species : {277u, 280u, 283u}) {
            out.seekp(static_cast<std::streamoff>(0x203B68 + species * rom::species_evolutions_size));
            const unsigned char entry[] = {4, 0, 16, 0, static_cast<unsigned char>(species + 1), 1};
            out.write(reinterpret_cast<const char*>(entry), sizeof entry);
        }
        // Poochyena at level 2, in the retail form.
        out.seekp(0x0B8EC);
        const unsigned char battle[] = {143,  0x21, 0x49, 0x00, 0x00, 0x95, 0x01, 0x95, 0x02,
                                        0x95, 0x03, 0x95, 0x20, 0x1C, 2,    0x22, 0x20, 0x23};
        out.write(reinterpret_cast<const char*>(battle), sizeof battle);
        out.seekp(table);
        const char starters[] = {21, 1, 24, 1, 27, 1};
        out.write(starters, sizeof starters);
    }
    std::filesystem::resize_file(file, size);
    return file;
}

// A sparse FireRed image of `size` bytes: FireRed 1.0's three ball scripts and level script at
// `base` + their retail offsets, the trainer and evolution functions naming tables there, and the
// retail starters' lines. The rival's parties are not placed: their reads are a few hundred bytes.
inline std::filesystem::path synthetic_firered(std::string_view name, std::uint64_t size,
                                               std::uint32_t base = 0) {
    const auto file = std::filesystem::temp_directory_path() / name;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        auto put = [&](std::uint64_t at, std::span<const std::uint8_t> bytes) {
            out.seekp(static_cast<std::streamoff>(at));
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        };
        auto put_function = [&](std::uint64_t at, std::span<const std::uint8_t> function,
                                std::uint32_t table) {
            put(at, function);
            const std::uint32_t word = rom::cartridge_base + table;
            const std::array<std::uint8_t, 4> bytes{
                static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
            put(at + function.size(), bytes);
        };
        const std::string_view header = "POKEMON FIREBPRE";
        put(rom::title_offset,
            std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
        put(rom::fixed_value_offset, std::array{rom::fixed_value});
        const std::array<std::uint32_t, 3> balls{0x169BAB, 0x169D78, 0x169DAE};
        const std::array<std::uint16_t, 3> species{1, 7, 4};
        for (unsigned ball = 0; ball < 3; ++ball) {
            put(base + balls[ball],
                rom::ball_script_bytes(ball, species[ball], species[(ball + 2) % 3]));
        }
        put(base + 0x169C8B, rom::level_script_bytes(5));
        const std::uint32_t trainers = base + 0x23EAC8;
        const std::uint32_t evolutions = base + 0x259754;
        put_function(base + 0x44000, rom::trainer_function, trainers);
        put_function(base + 0x43000, rom::evolution_function, evolutions);
        for (std::uint32_t first : {1u, 4u, 7u}) {
            for (std::uint32_t form = first; form < first + 2; ++form) {
                const std::array<std::uint8_t, 6> entry{
                    4, 0, 16, 0, static_cast<std::uint8_t>(form + 1), 0};
                put(evolutions + form * rom::species_evolutions_size, entry);
            }
        }
    }
    std::filesystem::resize_file(file, size);
    return file;
}

}  // namespace kestrivo::bench
