#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file.h"

namespace kestrivo::rom {

// Cartridge header fields, as file offsets.
inline constexpr std::uint64_t title_offset = 0xA0;    // game title, 12 bytes
inline constexpr std::size_t title_length = 12;
inline constexpr std::uint64_t code_offset = 0xAC;     // game code, 4 bytes
inline constexpr std::size_t code_length = 4;
inline constexpr std::uint64_t version_offset = 0xBC;  // software version (revision), 1 byte

inline constexpr std::string_view english = "Englisch";
inline constexpr std::string_view japanese = "Japanisch";

// What a ROM says about itself: its header, and where its starter table lies. Texts hold the
// stored bytes one to one, padding and zero bytes included; they are compared as bytes. Two
// identifications of the same file are equal; a save writes only when they are.
struct Header {
    std::string title;      // always title_length bytes
    std::string game_code;  // always code_length bytes, as stored
    std::string language;   // the language name for a code of our games, else the code as stored
    std::uint8_t version = 0;
    std::optional<std::uint32_t> table_offset;  // none unless the code or a known release says
    std::optional<std::uint32_t> level_offset;  // the starter's level byte, where it was found

    friend bool operator==(const Header&, const Header&) = default;
};

// The language name for a game code of Ruby, Sapphire or Emerald; any other code as it is.
std::string language_name(std::string_view game_code);

// Whether the game code is one of the games whose code we search for the starter table.
bool is_starter_game(std::string_view game_code);

// Where the known release with this title, language name and revision keeps its starter table.
std::optional<std::uint32_t> table_offset(std::string_view title, std::string_view language,
                                          std::uint8_t version);

// Identifies an open ROM: reads the header and finds the starter table where the game's own code
// reads it, else where the known release keeps it. Past the end of a short file the bytes read
// as zero.
Result<Header> read_header(File& rom);

// Opens the ROM for reading only, identifies it and closes it again.
Result<Header> identify_rom(const std::filesystem::path& rom);

}  // namespace kestrivo::rom
