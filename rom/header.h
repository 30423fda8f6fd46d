#pragma once

#include <cstdint>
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

// What the header says about a ROM. Texts hold the stored bytes one to one, padding and zero bytes
// included; they are compared as bytes.
struct Header {
    std::string title;     // always title_length bytes
    std::string language;  // the language name for a known game code, else the code as stored
    std::uint8_t version = 0;
    std::optional<std::uint32_t> table_offset;  // none unless we know this release's table
};

// "Englisch" or "Japanisch" for the four game codes of the releases; any other code as it is.
std::string language_name(std::string_view game_code);

// Where the release with this title, language name and revision keeps its starter table.
std::optional<std::uint32_t> table_offset(std::string_view title, std::string_view language,
                                          std::uint8_t version);

// Reads the header of an open ROM. Past the end of a short file the bytes read as zero.
Result<Header> read_header(File& rom);

}  // namespace kestrivo::rom
