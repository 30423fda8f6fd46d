/*
 * Finds the species name, front picture and palette tables by recognising the game functions that
 * index them. Each function is a MaskedCode; masked_pattern turns it into a CodePattern that
 * search_code finds by its longest fixed run and hands each whole match to a callback.
 * SpeciesCodeFinder's callbacks decode the count and table word from the matched Thumb code and
 * count the copies that name a table inside the file, so that a table is taken only when exactly
 * one copy names one. For the English retail builds in known_builds, confirm_species_tables checks
 * the known places directly instead, and read_species_names decodes a found name table.
 */
#include "rom/games/species_code.h"

#include <algorithm>
#include <string_view>

#include "rom/games/starter_code.h"
#include "rom/text/charsets.h"

namespace kestrivo::rom {

namespace {

// The word as a place in a file of this size, if the cartridge bus maps it there.
std::optional<std::uint32_t> place_of(std::uint32_t word, std::uint64_t file_size) {
    // A word below the cartridge's base on the bus names no place in the ROM.
    if (word < cartridge_base) return std::nullopt;
    const std::uint64_t place = word - cartridge_base;
    // A place must lie below both the file's size and what the bus maps, whichever is smaller.
    if (place >= std::min(file_size, cartridge_size)) return std::nullopt;
    return static_cast<std::uint32_t>(place);
}

// The longest run of fixed bytes without two zeros in a row: the search looks closer wherever
// an anchor's first bytes lie, and a ROM has long runs of zeros.
std::span<const std::uint8_t> anchor_of(const MaskedCode& code, std::size_t& before) {
    // Only a strictly longer run replaces the best, so among runs of equal length the first is
    // kept.
    std::size_t best = 0, best_size = 0;
    for (std::size_t start = 0; start < code.bytes.size();) {
        if (!code.fixed[start]) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        // A run stops at a varying byte or at the second of two zeros: fixed bytes 01 00 00 02
        // give the runs 01 00 and 00 02, and the first is kept.
        while (end < code.bytes.size() && code.fixed[end] &&
               !(code.bytes[end] == 0 && code.bytes[end - 1] == 0)) {
            ++end;
        }
        if (end - start > best_size) best = start, best_size = end - start;
        // The next run starts at end, so the second zero of a pair can begin it.
        start = end;
    }
    // The anchor's offset inside the code, so the search can step back from where it sees the
    // anchor to where the whole code starts.
    before = best;
    return code.bytes.subspan(best, best_size);
}

struct KnownBuild {
    std::string_view title;
    std::uint8_t version;
    std::uint32_t name_function;
    std::uint32_t names;
    std::uint32_t pictures;
    std::uint32_t palettes;
};

// Where the English retail builds keep the name function and the three tables.
constexpr std::array<KnownBuild, 7> known_builds{{
    // clang-format off
    {"POKEMON RUBY", 0, 0x3DDA0, 0x1F716C, 0x1E8354, 0x1EA5B4},
    {"POKEMON RUBY", 1, 0x3DDA0, 0x1F7184, 0x1E836C, 0x1EA5CC},
    {"POKEMON RUBY", 2, 0x3DDA0, 0x1F7184, 0x1E836C, 0x1EA5CC},
    {"POKEMON SAPP", 0, 0x3DDA0, 0x1F70FC, 0x1E82E4, 0x1EA544},
    {"POKEMON SAPP", 1, 0x3DDA0, 0x1F7114, 0x1E82FC, 0x1EA55C},
    {"POKEMON SAPP", 2, 0x3DDA0, 0x1F7114, 0x1E82FC, 0x1EA55C},
    {"POKEMON EMER", 0, 0x6B914, 0x3185C8, 0x30A18C, 0x303678},
    // clang-format on
}};

// The retail builds have this many species, and a picture entry says this many bytes.
constexpr std::uint16_t retail_count = 412;
// What a picture entry's first halfword must say in holds_species_entries.
constexpr std::uint16_t retail_picture_size = 0x800;

// Whether the picture or palette table at `table` holds, for species 1 and the last one, a word
// naming a place inside the file and the species as its tag.
Result<bool> holds_species_entries(File& rom, std::uint32_t table, bool pictures,
                                   std::uint64_t file_size) {
    // Only species 1 and the last retail species are checked, one near each end of the table.
    for (std::uint16_t species : {std::uint16_t{1}, static_cast<std::uint16_t>(retail_count - 1)}) {
        std::array<std::uint8_t, species_entry_size> entry{};
        const std::uint64_t at = table + std::uint64_t{species} * species_entry_size;
        // A table running past the file is simply not this table, so the answer is false, not a
        // failure.
        if (at + entry.size() > file_size) return false;
        if (Status read = rom.read_at(at, entry); !read) return read.failure();
        if (!place_of(little_endian_word(entry.data()), file_size)) return false;
        const std::uint16_t first = little_endian_halfword(&entry[4]);
        const std::uint16_t second = little_endian_halfword(&entry[6]);
        // A picture entry must say 0x800 then the species, a palette entry the species then 0; for
        // species 1 that is 0x800, 1 or 1, 0.
        const bool holds = pictures ? first == retail_picture_size && second == species
                                    : first == species && second == 0;
        if (!holds) return false;
    }
    return true;
}

}  // namespace

// The callback keeps `code`, whose spans point into the MaskedBytes they came from, so those bytes
// must outlive the pattern; the callers here pass constants that last for the whole program.
CodePattern masked_pattern(const MaskedCode& code,
                           std::function<void(std::uint64_t, std::span<const std::uint8_t>)> take) {
    std::size_t before = 0;
    const std::span<const std::uint8_t> anchor = anchor_of(code, before);
    return {
        anchor, before, code.bytes.size(),
        [code, take = std::move(take)](std::uint64_t place, std::span<const std::uint8_t> bytes) {
            // The anchor only narrows where to look; the full mask is checked here, so `take` sees
            // whole matches alone.
            if (code.matches(bytes)) take(place, bytes);
        }};
}

bool MaskedCode::matches(std::span<const std::uint8_t> code) const {
    // Fewer bytes than the code, as near the file's end, never match.
    if (code.size() < bytes.size()) return false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (fixed[k] && code[k] != bytes[k]) return false;
    }
    return true;
}

std::optional<std::uint32_t> shifted_count(const std::uint8_t* code) {
    // movs r0, #n is n, 0x20; lsls r0, r0, #s is s << 6 with both registers r0.
    const std::uint16_t shift = little_endian_halfword(code + 2);
    // Byte 1 must be 0x20 with n in byte 0, and the next halfword may hold only shift bits; n = 3
    // with halfword 0x01C0 gives s = 7 and a count of 3 << 7 = 384.
    if (code[1] != 0x20 || (shift & ~std::uint16_t{0x7C0}) != 0) return std::nullopt;
    const std::uint64_t count = std::uint64_t{code[0]} << (shift >> 6);
    // A zero count, or one above max_species_count, is not believed.
    if (count == 0 || count > max_species_count) return std::nullopt;
    return static_cast<std::uint32_t>(count);
}

std::optional<NameTable> name_table_named_by(std::uint64_t place,
                                             std::span<const std::uint8_t> code,
                                             std::uint64_t file_size) {
    // The whole mask is checked here too, since confirm_species_tables calls this without a
    // search.
    if (!name_function.code().matches(code)) return std::nullopt;
    // The load's word must be the one the pattern holds, which depends on the function's place.
    if (literal_place(place + name_load_at, code[name_load_at]) != place + name_word_at) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> count = shifted_count(&code[name_count_at]);
    const std::uint8_t entry_size = code[name_entry_size_at];
    const std::optional<std::uint32_t> table =
        place_of(little_endian_word(&code[name_word_at]), file_size);
    // An entry size of 0 would put every name at one place; the table must also hold count entries
    // inside the file.
    if (!count || entry_size == 0 || !table ||
        *table + std::uint64_t{*count} * entry_size > file_size) {
        return std::nullopt;
    }
    // The byte is the compare's n, so n = 10 gives names of up to 11 characters.
    const auto longest = static_cast<std::uint16_t>(code[name_last_index_at] + 1);
    return NameTable{*table, static_cast<std::uint16_t>(*count), entry_size, longest};
}

std::optional<SpeciesTable> species_table_named_by(std::span<const std::uint8_t> code,
                                                   std::size_t count_at, std::size_t word_at,
                                                   std::uint64_t file_size) {
    const std::optional<std::uint32_t> count = shifted_count(&code[count_at]);
    const std::optional<std::uint32_t> table =
        place_of(little_endian_word(&code[word_at]), file_size);
    // The code lets species 0 to count through.
    if (!count || !table || *table + (std::uint64_t{*count} + 1) * species_entry_size > file_size) {
        return std::nullopt;
    }
    return SpeciesTable{*table, static_cast<std::uint16_t>(*count)};
}

std::vector<CodePattern> SpeciesCodeFinder::patterns(bool names, bool pictures, bool palettes) {
    // Counts only copies that name a table, so a stray match that names nothing usable does not
    // spoil the count; two copies naming tables, even the same one, leave no answer.
    auto take = [](auto& copies, const auto& table) {
        if (!table) return;
        copies.table = table;
        ++copies.count;
    };
    std::vector<CodePattern> patterns;
    if (names) {
        patterns.push_back(
            masked_pattern(name_function.code(), [this, take](std::uint64_t place, auto bytes) {
                take(names_, name_table_named_by(place, bytes, file_size_));
            }));
    }
    // Both picture functions feed the same count, so a ROM holding a copy of each has no picture
    // table found.
    if (pictures) {
        patterns.push_back(
            masked_pattern(picture_function_ruby.code(), [this, take](std::uint64_t, auto bytes) {
                take(pictures_, species_table_named_by(bytes, picture_count_at_ruby,
                                                       picture_word_at_ruby, file_size_));
            }));
        patterns.push_back(masked_pattern(
            picture_function_emerald.code(), [this, take](std::uint64_t, auto bytes) {
                take(pictures_, species_table_named_by(bytes, picture_count_at_emerald,
                                                       picture_word_at_emerald, file_size_));
            }));
    }
    if (palettes) {
        patterns.push_back(
            masked_pattern(palette_function.code(), [this, take](std::uint64_t, auto bytes) {
                take(palettes_,
                     species_table_named_by(bytes, palette_count_at, palette_word_at, file_size_));
            }));
    }
    return patterns;
}

Result<SpeciesConfirmed> confirm_species_tables(File& rom, const Header& header,
                                                std::uint64_t file_size, Places& places) {
    SpeciesConfirmed confirmed;
    // known_builds holds English builds only, so any other language confirms nothing.
    if (header.language != english) return confirmed;
    const auto build = std::find_if(known_builds.begin(), known_builds.end(), [&](const auto& b) {
        return header.title == b.title && header.version == b.version;
    });
    if (build == known_builds.end()) return confirmed;

    std::array<std::uint8_t, name_function.bytes.size()> code{};
    if (Status read = rom.read_at(build->name_function, code); !read) return read.failure();
    // A name function that would run past the file's end names no table.
    const std::optional<NameTable> names =
        build->name_function + code.size() <= file_size
            ? name_table_named_by(build->name_function, code, file_size)
            : std::nullopt;
    // Picture and palette tables are only confirmed once the name table is, since a mismatch here
    // returns before them.
    if (!names || names->offset != build->names || names->count != retail_count) return confirmed;
    confirmed.names = true;
    // `places` changes only for what is confirmed; the rest stays as it was.
    places.name_table = names;

    // The same build's picture and palette tables, where they hold what such a table holds.
    Result<bool> pictures = holds_species_entries(rom, build->pictures, true, file_size);
    if (!pictures) return pictures.failure();
    if (*pictures) {
        confirmed.pictures = true;
        places.picture_table = SpeciesTable{build->pictures, retail_count};
    }
    Result<bool> palettes = holds_species_entries(rom, build->palettes, false, file_size);
    if (!palettes) return palettes.failure();
    if (*palettes) {
        confirmed.palettes = true;
        places.palette_table = SpeciesTable{build->palettes, retail_count};
    }
    return confirmed;
}

Result<SpeciesNames> read_species_names(File& rom, const NameTable& table, Charset charset) {
    // The whole table is read at once and sliced by entry below.
    std::vector<std::uint8_t> bytes(std::size_t{table.count} * table.entry_size);
    if (Status read = rom.read_at(table.offset, bytes); !read) return read.failure();
    std::vector<std::optional<std::string>> names;
    names.reserve(table.count);
    for (std::size_t value = 0; value < table.count; ++value) {
        const auto entry = std::span(bytes).subspan(value * table.entry_size, table.entry_size);
        const auto end = std::find(entry.begin(), entry.end(), end_of_text);
        // An entry whose bytes hold no end_of_text gives no name, so the index still matches the
        // species value.
        if (end == entry.end()) {
            names.emplace_back();
            continue;
        }
        // The game copies at most `longest` characters.
        const auto length =
            std::min<std::size_t>(static_cast<std::size_t>(end - entry.begin()), table.longest);
        // An empty name also gives none.
        names.push_back(length == 0 ? std::nullopt : decode_text(entry.first(length), charset));
    }
    return SpeciesNames(std::move(names));
}

}  // namespace kestrivo::rom
