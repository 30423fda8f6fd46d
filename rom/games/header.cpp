/*
 * Reads a ROM's cartridge header and matches it against the game tables. read_header takes the
 * title, game code and revision byte from one read, and names the language from the code's last
 * letter. known_build and known_data_tables pick the row of the code's game that has the same
 * title, language letter and revision. header_text and language_text turn stored bytes into UTF-8
 * for display.
 */
#include "rom/games/header.h"

#include <algorithm>
#include <array>

#include "rom/text/ansi_code_page.h"

namespace kestrivo::rom {

namespace {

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

}  // namespace

bool is_starter_game(std::string_view game_code) {
    return game_of(game_code) != nullptr;
}

std::string language_name(std::string_view game_code) {
    if (is_starter_game(game_code)) {
        for (const Language& language : languages) {
            // Only the code's last letter is compared; a code of our games with an unlisted letter
            // falls through and is returned as stored.
            if (game_code.back() == language.letter) return std::string(language.name);
        }
    }
    return std::string(game_code);
}

const Build* known_build(const Header& header) {
    const Game* game = game_of(header.game_code);
    if (game == nullptr) return nullptr;
    for (const Build& build : game->builds) {
        // The stored 12-byte title must equal the row's title byte for byte; game_of has already
        // required a four-letter code, so back() has a letter.
        if (header.title == build.title && header.game_code.back() == build.language &&
            header.version == build.version) {
            return &build;
        }
    }
    return nullptr;
}

const DataTables* known_data_tables(const Header& header) {
    const Game* game = game_of(header.game_code);
    if (game == nullptr) return nullptr;
    for (const DataTables& build : game->data_tables) {
        if (header.title == build.title && header.game_code.back() == build.language &&
            header.version == build.version) {
            return &build;
        }
    }
    return nullptr;
}

Result<Header> read_header(File& rom) {
    // One read covers the title, the code and the version byte.
    std::array<std::uint8_t, version_offset + 1 - title_offset> bytes{};
    if (Status read = rom.read_at(title_offset, bytes); !read) return read.failure();
    // Past the end of a short file the bytes read as zero, so a short file fails here too.
    if (bytes[fixed_value_offset - title_offset] != fixed_value) return Failure::not_a_rom;

    // Maps a file offset to its index in bytes: the code at 0xAC starts at index 12, and the
    // version at 0xBC is index 28, the last.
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
