#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rom/files/file.h"
#include "rom/games/games.h"

namespace kestrivo::rom {

// Cartridge header fields, as file offsets.
inline constexpr std::uint64_t title_offset = 0xA0;    // game title, 12 bytes
inline constexpr std::size_t title_length = 12;
inline constexpr std::uint64_t code_offset = 0xAC;     // game code, 4 bytes
inline constexpr std::size_t code_length = 4;
inline constexpr std::uint64_t fixed_value_offset = 0xB2;  // 0x96 in every cartridge header
inline constexpr std::uint8_t fixed_value = 0x96;  // the console starts no cartridge without it
inline constexpr std::uint64_t version_offset = 0xBC;  // software version (revision), 1 byte

// What a ROM's cartridge header says about it. Texts hold the stored bytes one to one, padding and
// zero bytes included; they are compared as bytes.
struct Header {
    std::string title;      // always title_length bytes
    std::string game_code;  // always code_length bytes, as stored
    std::string language;   // the language name for a code of our games, else the code as stored
    std::uint8_t version = 0;

    friend bool operator==(const Header&, const Header&) = default;
};

// The language name for a game code of our games; any other code as it is.
std::string language_name(std::string_view game_code);

// Whether the game code is one of the games whose code we search for the starters.
bool is_starter_game(std::string_view game_code);

// The known build this header names: its game's row of the same title, language and revision.
const Build* known_build(const Header& header);

// Where the known build this header names keeps the tables of its species' data; none for
// another build.
const DataTables* known_data_tables(const Header& header);

// Reads the header of an open ROM, and nothing else. A file without the header's fixed value,
// a file shorter than the header among them, is no ROM (not_a_rom).
Result<Header> read_header(File& rom);

// Header bytes as UTF-8 text, one character per byte in the ANSI code page (a double-byte code
// page would pair them); a zero byte stays U+0000.
std::string header_text(std::string_view bytes);

// The language as text: our own names are UTF-8 already, a code we do not know is header bytes.
std::string language_text(const Header& header);

}  // namespace kestrivo::rom
