#include "header.h"

#include <algorithm>
#include <array>

#include "starter_code.h"

namespace kestrivo::rom {

namespace {

// The first three letters of a game code name the game, the last one the language.
inline constexpr std::size_t game_letters = 3;

// Ruby, Sapphire and Emerald: their code reads the starters the same way in every language.
constexpr std::array<std::string_view, 3> starter_games{"AXV", "AXP", "BPE"};
// Ruby and Sapphire: where their code is not found, a known release's table stands.
constexpr std::array<std::string_view, 2> games_of_releases{"AXV", "AXP"};

struct Language {
    char letter;
    std::string_view name;
};

constexpr std::array<Language, 6> languages{{
    {'J', japanese},
    {'E', english},
    {'D', "Deutsch"},
    {'F', "Französisch"},
    {'I', "Italienisch"},
    {'S', "Spanisch"},
}};

struct Release {
    std::string_view title;
    std::string_view language;
    std::uint8_t version;
    std::uint32_t table;
};

// The releases whose starter table stands even where their code is not found. The English
// revisions 1.1 and 1.2 moved it; other revisions of the Japanese releases are not known.
constexpr std::array<Release, 8> releases{{
    {"POKEMON RUBY", japanese, 0, 0x3D25C8},
    {"POKEMON SAPP", japanese, 0, 0x3D25AC},
    {"POKEMON RUBY", english, 0, 0x3F76C4},
    {"POKEMON SAPP", english, 0, 0x3F771C},
    {"POKEMON RUBY", english, 1, 0x3F76E0},
    {"POKEMON SAPP", english, 1, 0x3F773C},
    {"POKEMON RUBY", english, 2, 0x3F76E0},
    {"POKEMON SAPP", english, 2, 0x3F773C},
}};

struct Build {
    std::string_view title;
    std::string_view language;
    std::uint8_t version;
    std::uint32_t function;    // the starter function
    std::uint32_t table;       // what its word names
    std::uint32_t level_call;  // the `bl` that gives the starter's level
};

// Where the retail builds we know keep the game's code: a few bytes read there confirm the table
// and the level instead of a search through the whole file.
constexpr std::array<Build, 7> builds{{
    {"POKEMON RUBY", english, 0, 0x109E50, 0x3F76C4, 0x8219A},
    {"POKEMON SAPP", english, 0, 0x109E50, 0x3F771C, 0x8219A},
    {"POKEMON RUBY", english, 1, 0x109E70, 0x3F76E0, 0x821BA},
    {"POKEMON SAPP", english, 1, 0x109E70, 0x3F773C, 0x821BA},
    {"POKEMON RUBY", english, 2, 0x109E70, 0x3F76E0, 0x821BA},
    {"POKEMON SAPP", english, 2, 0x109E70, 0x3F773C, 0x821BA},
    {"POKEMON EMER", english, 0, 0x133EDC, 0x5B1DF8, 0xB116A},
}};

template <class Row, std::size_t N>
const Row* row_of(const std::array<Row, N>& rows, std::string_view title, std::string_view language,
                  std::uint8_t version) {
    for (const Row& row : rows) {
        if (title == row.title && language == row.language && version == row.version) return &row;
    }
    return nullptr;
}

// The known build's code, if the bytes at its places still hold it.
Result<std::optional<StarterCode>> code_of_build(File& rom, const Build& build) {
    std::array<std::uint8_t, table_word_size> word{};
    if (Status read = rom.read_at(build.function + starter_function.size(), word); !read) {
        return read.failure();
    }
    std::array<std::uint8_t, level_call_size> call{};
    if (Status read = rom.read_at(build.level_call, call); !read) return read.failure();

    const bool names_table = little_endian_word(word.data()) == cartridge_base + build.table;
    if (!names_table || !is_level_call(build.level_call, call.data(), build.function)) {
        return std::optional<StarterCode>{};
    }
    return std::optional<StarterCode>{
        StarterCode{build.function, build.table,
                    static_cast<std::uint32_t>(build.level_call + level_after_call)}};
}

// The game's code as a known build keeps it, else as a search finds it.
Result<std::optional<StarterCode>> locate_code(File& rom, const Header& header) {
    if (const Build* build = row_of(builds, header.title, header.language, header.version)) {
        Result<std::optional<StarterCode>> known = code_of_build(rom, *build);
        if (!known || *known) return known;
    }
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    return find_starter_code(rom, *size);
}

}  // namespace

bool is_starter_game(std::string_view game_code) {
    if (game_code.size() != code_length) return false;
    for (std::string_view game : starter_games) {
        if (game_code.starts_with(game)) return true;
    }
    return false;
}

std::string language_name(std::string_view game_code) {
    if (is_starter_game(game_code)) {
        for (const Language& language : languages) {
            if (game_code[game_letters] == language.letter) return std::string(language.name);
        }
    }
    return std::string(game_code);
}

std::optional<std::uint32_t> table_offset(std::string_view title, std::string_view language,
                                          std::uint8_t version) {
    const Release* release = row_of(releases, title, language, version);
    if (!release) return std::nullopt;
    return release->table;
}

Result<Header> read_header(File& rom) {
    // One read covers the title, the code and the version byte.
    std::array<std::uint8_t, version_offset + 1 - title_offset> bytes{};
    if (Status read = rom.read_at(title_offset, bytes); !read) return read.failure();

    auto text = [&](std::uint64_t offset, std::size_t length) {
        const auto* first = bytes.data() + (offset - title_offset);
        return std::string(reinterpret_cast<const char*>(first), length);
    };
    Header header;
    header.title = text(title_offset, title_length);
    header.game_code = text(code_offset, code_length);
    header.language = language_name(header.game_code);
    header.version = bytes[version_offset - title_offset];
    // Other games are never searched: their code may hold the same bytes by chance.
    if (!is_starter_game(header.game_code)) return header;

    // The game reads its starters only where its code says; a known release's table stands
    // where the code is not found once.
    Result<std::optional<StarterCode>> code = locate_code(rom, header);
    if (!code) return code.failure();
    if (*code) {
        header.table_offset = (*code)->table;
        header.level_offset = (*code)->level;
    } else if (std::any_of(
                   games_of_releases.begin(), games_of_releases.end(),
                   [&](std::string_view game) { return header.game_code.starts_with(game); })) {
        header.table_offset = table_offset(header.title, header.language, header.version);
    }
    return header;
}

Result<Header> identify_rom(const std::filesystem::path& path) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<Header> header = read_header(*rom);
    if (!header) return header.failure();
    // Opened only for reading: a failing close loses nothing.
    (void)rom->close();
    return header;
}

}  // namespace kestrivo::rom
