#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/code_search.h"
#include "rom/games/header.h"
#include "rom/games/places.h"
#include "rom/games/species_tables.h"
#include "rom/text/names.h"

namespace kestrivo::rom {

// A piece of the game's code in which some bytes vary from build to build.
struct MaskedCode {
    std::span<const std::uint8_t> bytes;
    std::span<const bool> fixed;  // false where the byte varies

    bool matches(std::span<const std::uint8_t> code) const;
};

template <std::size_t N>
struct MaskedBytes {
    std::array<std::uint8_t, N> bytes{};
    std::array<bool, N> fixed{};

    constexpr MaskedCode code() const { return {bytes, fixed}; }
};

// The bytes of hex text such as "F0 B5 ?? 1C", where "??" is a byte that varies.
template <std::size_t L>
consteval MaskedBytes<L / 3> masked_bytes(const char (&text)[L]) {
    MaskedBytes<L / 3> code;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (std::size_t k = 0; k < L / 3; ++k) {
        const char high = text[3 * k], low = text[3 * k + 1];
        code.fixed[k] = high != '?';
        if (code.fixed[k]) code.bytes[k] = static_cast<std::uint8_t>(digit(high) * 16 + digit(low));
    }
    return code;
}

// What search_code looks for to find the code: its longest run of fixed bytes, with each copy
// that matches whole handed to `take`.
CodePattern masked_pattern(const MaskedCode& code,
                           std::function<void(std::uint64_t, std::span<const std::uint8_t>)> take);

// Where `ldr rd, [pc, #4 * imm8]` at `load` finds its word: the load's place + 4 rounded down to a
// word, as the processor counts in Thumb code, plus the offset.
constexpr std::uint64_t literal_place(std::uint64_t load, std::uint8_t imm8) {
    return ((load + 4) & ~std::uint64_t{3}) + 4 * std::uint64_t{imm8};
}

// The function that copies a species' name, the same in every build we know.
inline constexpr auto name_function = masked_bytes(
    "F0 B5 06 1C 09 04 0D 0C 00 21 ?? ?? ?? ?? 84 46 ?? 4F ?? 20 68 43 C3 19 32 1C 04 E0 ?? ?? ?? "
    "?? 01 33 01 32 01 31 74 18 ?? 29 09 DC 65 45 02 D9 C8 19 00 78 00 E0 18 78 10 70 20 78 FF 28 "
    "EF D1 FF 20 20 70 F0 BC 01 BC 00 47");
inline constexpr std::size_t name_count_at = 0x0A;  // movs r0, #n; lsls r0, r0, #s
inline constexpr std::size_t name_load_at = 0x10;   // ldr r7, [pc, #4 * n]: the word below
inline constexpr std::size_t name_entry_size_at = 0x12;
inline constexpr std::size_t name_word_at = 0x1C;
// cmp r1, #n; bgt: the copy loop runs while i <= n, so a name has up to n + 1 characters. Ruby,
// Sapphire and Emerald say 10 (the entry's 0xFF ends a name first), FireRed and LeafGreen 9.
inline constexpr std::size_t name_last_index_at = 0x28;

// The functions that give a species' front picture: Ruby's and Sapphire's, and Emerald's.
inline constexpr auto picture_function_ruby = masked_bytes(
    "00 B5 02 1C 01 9B 02 99 ?? ?? ?? ?? 81 42 07 DD 02 48 00 68 19 1C ?? ?? ?? ?? 05 E0 ?? ?? ?? "
    "?? 10 68 19 1C ?? ?? ?? ?? 01 BC 00 47");
inline constexpr std::size_t picture_count_at_ruby = 0x08;
inline constexpr std::size_t picture_word_at_ruby = 0x1C;
inline constexpr auto picture_function_emerald = masked_bytes(
    "00 B5 03 1C ?? ?? ?? ?? 82 42 07 DD 02 48 00 68 ?? ?? ?? ?? 05 E0 00 00 ?? ?? ?? ?? 18 68 ?? "
    "?? ?? ?? 01 BC 00 47");
inline constexpr std::size_t picture_count_at_emerald = 0x04;
inline constexpr std::size_t picture_word_at_emerald = 0x18;

// The function that gives a species' palette.
inline constexpr auto palette_function = masked_bytes(
    "30 B5 13 1C 00 04 04 0C 25 1C ?? ?? ?? ?? 84 42 04 D9 01 48 00 68 17 E0 ?? ?? ?? ?? 08 0C 06 "
    "4A 11 40 48 40 19 0C 48 40 13 40 58 40 07 28 07 D9 02 48 E1 00 06 E0 00 00 FF FF 00 00 ?? ?? "
    "?? ?? 03 48 E9 00 09 18 08 68 30 BC 02 BC 08 47 00 00 ?? ?? ?? ??");
inline constexpr std::size_t palette_count_at = 0x0A;
inline constexpr std::size_t palette_word_at = 0x18;

// An entry of the picture and palette tables: a word naming the packed data, then two halfwords.
inline constexpr std::size_t species_entry_size = 8;

// No hack has anywhere near this many species; a count above it is not believed.
inline constexpr std::size_t max_species_count = 4096;

// The count that `movs r0, #n; lsls r0, r0, #s` at these four bytes gives, n << s.
std::optional<std::uint32_t> shifted_count(const std::uint8_t* code);

// What a copy of each function names, if its table lies inside a file of this size.
std::optional<NameTable> name_table_named_by(std::uint64_t place,
                                             std::span<const std::uint8_t> code,
                                             std::uint64_t file_size);
std::optional<SpeciesTable> species_table_named_by(std::span<const std::uint8_t> code,
                                                   std::size_t count_at, std::size_t word_at,
                                                   std::uint64_t file_size);

// Collects the copies of the three functions that a search sees; each table is found where
// exactly one copy of its function names a table inside the file.
class SpeciesCodeFinder {
  public:
    explicit SpeciesCodeFinder(std::uint64_t file_size) : file_size_(file_size) {}
    SpeciesCodeFinder(const SpeciesCodeFinder&) = delete;
    SpeciesCodeFinder& operator=(const SpeciesCodeFinder&) = delete;

    // What search_code looks for, of the tables asked for.
    std::vector<CodePattern> patterns(bool names, bool pictures, bool palettes);

    std::optional<NameTable> name_table() const { return one(names_); }
    std::optional<SpeciesTable> picture_table() const { return one(pictures_); }
    std::optional<SpeciesTable> palette_table() const { return one(palettes_); }

  private:
    template <class T>
    struct Copies {
        std::optional<T> table;
        int count = 0;
    };
    template <class T>
    static std::optional<T> one(const Copies<T>& copies) {
        return copies.count == 1 ? copies.table : std::nullopt;
    }

    std::uint64_t file_size_;
    Copies<NameTable> names_;
    Copies<SpeciesTable> pictures_;
    Copies<SpeciesTable> palettes_;
};

// Which of the tables a known build's places confirm.
struct SpeciesConfirmed {
    bool names = false;
    bool pictures = false;
    bool palettes = false;

    bool all() const { return names && pictures && palettes; }
};

// For a retail build we know: its name function at its known place naming its known name table,
// and its picture and palette tables at their known places holding what such a table holds (each
// entry's word naming a place inside the file, the species in its tag). Sets what it confirms.
Result<SpeciesConfirmed> confirm_species_tables(File& rom, const Header& header,
                                                std::uint64_t file_size, Places& places);

// The names of the name table, decoded with the game's character set.
Result<SpeciesNames> read_species_names(File& rom, const NameTable& table, Charset charset);

}  // namespace kestrivo::rom
