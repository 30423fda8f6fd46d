#include "header.h"

#include <array>

#include "starter_code.h"

namespace kestrivo::rom {

namespace {

// The first three letters of a game code name the game, the last one the language.
inline constexpr std::size_t game_letters = 3;

// Ruby and Sapphire: their code reads the starters the same way in every language.
constexpr std::array<std::string_view, 2> starter_games{"AXV", "AXP"};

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
    std::optional<std::uint32_t> function;  // where the starter function lies, where known
};

// The releases whose starter table is known without a search. The English revisions 1.1 and 1.2
// moved it. For these English builds the place of the function is known too, so one read of its
// word confirms the table; other revisions of the Japanese releases are not known.
constexpr std::array<Release, 8> releases{{
    {"POKEMON RUBY", japanese, 0, 0x3D25C8, std::nullopt},
    {"POKEMON SAPP", japanese, 0, 0x3D25AC, std::nullopt},
    {"POKEMON RUBY", english, 0, 0x3F76C4, 0x109E50},
    {"POKEMON SAPP", english, 0, 0x3F771C, 0x109E50},
    {"POKEMON RUBY", english, 1, 0x3F76E0, 0x109E70},
    {"POKEMON SAPP", english, 1, 0x3F773C, 0x109E70},
    {"POKEMON RUBY", english, 2, 0x3F76E0, 0x109E70},
    {"POKEMON SAPP", english, 2, 0x3F773C, 0x109E70},
}};

const Release* known_release(std::string_view title, std::string_view language,
                             std::uint8_t version) {
    for (const Release& release : releases) {
        if (title == release.title && language == release.language && version == release.version) {
            return &release;
        }
    }
    return nullptr;
}

// Whether the word after the release's function still names the release's own table.
Result<bool> release_code_holds(File& rom, const Release& release) {
    std::array<std::uint8_t, table_word_size> word{};
    if (Status read = rom.read_at(*release.function + starter_function.size(), word); !read) {
        return read.failure();
    }
    const std::uint32_t address = cartridge_base + release.table;
    return word[0] == (address & 0xFF) && word[1] == (address >> 8 & 0xFF) &&
           word[2] == (address >> 16 & 0xFF) && word[3] == (address >> 24);
}

// The table where the game's code reads it; where the code is not found once, the known release's.
Result<std::optional<std::uint32_t>> locate_table(File& rom, const Release* release) {
    if (release && release->function) {
        Result<bool> holds = release_code_holds(rom, *release);
        if (!holds) return holds.failure();
        if (*holds) return std::optional<std::uint32_t>{release->table};
    }
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    Result<std::optional<StarterCode>> code = find_starter_code(rom, *size);
    if (!code) return code.failure();
    if (*code) return std::optional<std::uint32_t>{(*code)->table};
    if (release) return std::optional<std::uint32_t>{release->table};
    return std::optional<std::uint32_t>{};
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
    const Release* release = known_release(title, language, version);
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

    Result<std::optional<std::uint32_t>> table =
        locate_table(rom, known_release(header.title, header.language, header.version));
    if (!table) return table.failure();
    header.table_offset = *table;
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
