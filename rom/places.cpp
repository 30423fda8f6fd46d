#include "places.h"

#include <array>

#include "code_search.h"
#include "first_battle.h"
#include "starter_code.h"
#include "starter_table.h"

namespace kestrivo::rom {

namespace {

struct Build {
    std::string_view title;
    std::string_view language;
    std::uint8_t version;
    std::uint32_t function;      // the starter function
    std::uint32_t table;         // what its word names
    std::uint32_t level_call;    // the `bl` that gives the starter's level
    std::uint32_t first_battle;  // the first battle's code
};

// Where the retail builds we know keep the game's code: a few bytes read there confirm each place
// instead of a search through the whole file.
constexpr std::array<Build, 7> builds{{
    {"POKEMON RUBY", english, 0, 0x109E50, 0x3F76C4, 0x8219A, 0x0B8EC},
    {"POKEMON SAPP", english, 0, 0x109E50, 0x3F771C, 0x8219A, 0x0B8EC},
    {"POKEMON RUBY", english, 1, 0x109E70, 0x3F76E0, 0x821BA, 0x0B8EC},
    {"POKEMON SAPP", english, 1, 0x109E70, 0x3F773C, 0x821BA, 0x0B8EC},
    {"POKEMON RUBY", english, 2, 0x109E70, 0x3F76E0, 0x821BA, 0x0B8EC},
    {"POKEMON SAPP", english, 2, 0x109E70, 0x3F773C, 0x821BA, 0x0B8EC},
    {"POKEMON EMER", english, 0, 0x133EDC, 0x5B1DF8, 0xB116A, 0x32706},
}};

const Build* build_of(const Header& header) {
    for (const Build& build : builds) {
        if (header.title == build.title && header.language == build.language &&
            header.version == build.version) {
            return &build;
        }
    }
    return nullptr;
}

// What the known places of a build confirm; a place they do not confirm is searched for.
struct Confirmed {
    bool starters = false;  // the table and the level
    bool first_battle = false;
};

Result<Confirmed> confirm_build(File& rom, const Build& build, std::uint64_t file_size,
                                Places& places) {
    Confirmed confirmed;
    std::array<std::uint8_t, table_word_size> word{};
    if (Status read = rom.read_at(build.function + starter_function.size(), word); !read) {
        return read.failure();
    }
    std::array<std::uint8_t, level_call_size> call{};
    if (Status read = rom.read_at(build.level_call, call); !read) return read.failure();
    const std::uint64_t level = build.level_call + level_after_call;
    if (little_endian_word(word.data()) == cartridge_base + build.table &&
        is_level_call(build.level_call, call.data(), build.function) &&
        table_named_by(cartridge_base + build.table, file_size) && level < file_size) {
        confirmed.starters = true;
        places.table_offset = build.table;
        places.level_offset = static_cast<std::uint32_t>(level);
    }

    std::array<std::uint8_t, first_battle_size> battle{};
    if (Status read = rom.read_at(build.first_battle, battle); !read) return read.failure();
    if (build.first_battle + first_battle_size <= file_size && is_first_battle(battle) &&
        first_battle_species(battle)) {
        confirmed.first_battle = true;
        places.first_battle = build.first_battle;
    }
    return confirmed;
}

}  // namespace

Result<Places> search_places(File& rom, const Header& header) {
    Places places;
    if (!is_starter_game(header.game_code)) return places;
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();

    Confirmed confirmed;
    if (const Build* build = build_of(header)) {
        Result<Confirmed> known = confirm_build(rom, *build, *size, places);
        if (!known) return known.failure();
        confirmed = *known;
    }
    if (confirmed.starters && confirmed.first_battle) return places;

    // One pass finds whatever the known places did not confirm. Nothing past what the cartridge
    // bus maps can be the game's code.
    StarterCodeFinder starters(*size);
    FirstBattleFinder first_battle;
    std::vector<CodePattern> patterns;
    if (!confirmed.starters) {
        for (CodePattern& pattern : starters.patterns()) patterns.push_back(std::move(pattern));
    }
    if (!confirmed.first_battle) patterns.push_back(first_battle.pattern());
    if (Status searched = search_code(rom, std::min(*size, cartridge_size), patterns); !searched) {
        return searched.failure();
    }

    if (!confirmed.starters) {
        places.table_offset = starters.table();
        places.level_offset = starters.level();
        // The game reads its starters only where its code says; a known release's table stands
        // only where the code is not there at all, and only inside the file.
        if (!starters.seen() && is_ruby_or_sapphire(header.game_code)) {
            std::optional<std::uint32_t> known =
                table_offset(header.title, header.language, header.version);
            if (known && std::uint64_t{*known} + table_size <= *size) places.table_offset = known;
        }
    }
    if (!confirmed.first_battle) places.first_battle = first_battle.place();
    return places;
}

Result<Identity> identify(File& rom) {
    Result<Header> header = read_header(rom);
    if (!header) return header.failure();
    Result<Places> places = search_places(rom, *header);
    if (!places) return places.failure();
    return Identity{std::move(*header), *places};
}

Result<Identity> identify_rom(const std::filesystem::path& path) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<Identity> identity = identify(*rom);
    if (!identity) return identity.failure();
    // Opened only for reading: a failing close loses nothing.
    (void)rom->close();
    return identity;
}

}  // namespace kestrivo::rom
