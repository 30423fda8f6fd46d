#include "header.h"

#include <array>

namespace kestrivo::rom {

namespace {

struct Release {
    std::string_view game_code;
    std::string_view language;
};

// Ruby and Sapphire, each released in English and Japanese.
constexpr std::array<Release, 4> releases{{
    {"AXPE", english},
    {"AXPJ", japanese},
    {"AXVJ", japanese},
    {"AXVE", english},
}};

struct TableRow {
    std::string_view title;
    std::string_view language;
    std::uint8_t version;
    std::uint32_t offset;
};

// Where each release keeps its starter table. The English revisions 1.1 and 1.2 moved it; other
// revisions of the Japanese releases are not known, so they get no offset.
constexpr std::array<TableRow, 8> starter_tables{{
    {"POKEMON RUBY", japanese, 0, 0x3D25C8},
    {"POKEMON SAPP", japanese, 0, 0x3D25AC},
    {"POKEMON RUBY", english, 0, 0x3F76C4},
    {"POKEMON SAPP", english, 0, 0x3F771C},
    {"POKEMON RUBY", english, 1, 0x3F76E0},
    {"POKEMON SAPP", english, 1, 0x3F773C},
    {"POKEMON RUBY", english, 2, 0x3F76E0},
    {"POKEMON SAPP", english, 2, 0x3F773C},
}};

}  // namespace

std::string language_name(std::string_view game_code) {
    for (const Release& release : releases) {
        if (game_code == release.game_code) return std::string(release.language);
    }
    return std::string(game_code);
}

std::optional<std::uint32_t> table_offset(std::string_view title, std::string_view language,
                                          std::uint8_t version) {
    for (const TableRow& row : starter_tables) {
        if (title == row.title && language == row.language && version == row.version) {
            return row.offset;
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
    header.language = language_name(text(code_offset, code_length));
    header.version = bytes[version_offset - title_offset];
    header.table_offset = table_offset(header.title, header.language, header.version);
    return header;
}

}  // namespace kestrivo::rom
