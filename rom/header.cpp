#include "header.h"

#include <algorithm>
#include <array>

#include "ansi_code_page.h"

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

// The releases whose starter table stands where their code is not found at all. The English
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

bool is_one_of(std::string_view game_code, std::span<const std::string_view> games) {
    if (game_code.size() != code_length) return false;
    return std::any_of(games.begin(), games.end(),
                       [&](std::string_view game) { return game_code.starts_with(game); });
}

}  // namespace

bool is_starter_game(std::string_view game_code) { return is_one_of(game_code, starter_games); }

bool is_ruby_or_sapphire(std::string_view game_code) {
    return is_one_of(game_code, games_of_releases);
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
    for (const Release& release : releases) {
        if (title == release.title && language == release.language && version == release.version) {
            return release.table;
        }
    }
    return std::nullopt;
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
    return header;
}

std::string header_text(std::string_view bytes) {
    std::string text;
    for (const char& byte : bytes) text += ansi_to_utf8(std::string_view(&byte, 1));
    return text;
}

std::string language_text(const Header& header) {
    return header.language == header.game_code ? header_text(header.language) : header.language;
}

}  // namespace kestrivo::rom
