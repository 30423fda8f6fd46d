#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "header.h"
#include "result.h"

namespace kestrivo::rom {

// Three 16-bit species values, each low byte first, in slot order.
inline constexpr std::size_t table_size = 6;

// The levels the game knows.
inline constexpr unsigned min_level = 1;
inline constexpr unsigned max_level = 100;

// The six starter fields' texts, in table order: slot 1 low, slot 1 high, slot 2 low, ...
using TableTexts = std::array<std::string, table_size>;

// "0" to "255": no sign, no blanks, no leading zeros.
std::string byte_text(std::uint8_t byte);

// The byte that a byte text stands for; none for any other text.
std::optional<std::uint8_t> parse_byte_text(std::string_view text);

// Reads the starter table as byte texts. A ROM without a known table offset is not read at all.
// Once the six bytes are read, a failing close does not take them back.
Result<TableTexts> read_starters(const std::filesystem::path& rom,
                                 std::optional<std::uint32_t> table_offset);

// The starter's level as a whole number from 1 to 100, the levels the game knows; none for any
// other text.
std::optional<std::uint8_t> parse_level_text(std::string_view text);

// Reads the starter's level byte as byte text. A ROM whose level byte was not found is not read.
Result<std::string> read_level(const std::filesystem::path& rom,
                               std::optional<std::uint32_t> level_offset);

// Writes the six bytes that the texts stand for, and the level if one is given, into the ROM that
// `shown` identified: it opens the file for writing, identifies it again through that handle and
// writes only if it is still the same ROM with the same table and level byte. It checks
// everything first (the offsets, the texts, the level, that the bytes lie inside the file), writes
// the six bytes all or none, then the level, and flushes once before it returns. It never
// creates, extends or truncates the file; a write of the six bytes that fails part-way puts the
// old bytes back.
Status write_starters(const std::filesystem::path& rom, const Header& shown,
                      const TableTexts& texts,
                      std::optional<std::string_view> level = std::nullopt);

}  // namespace kestrivo::rom
