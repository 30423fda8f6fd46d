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

// Writes the six bytes that the texts stand for, all or none, into the ROM that `shown`
// identified: it opens the file for writing, identifies it again through that handle and writes
// only if it is still the same ROM with the same table. It checks the offset, the texts and that
// the table lies inside the file first, and flushes the bytes to the disk before it returns. It
// never creates, extends or truncates the file; a write that fails part-way puts the old bytes
// back.
Status write_starters(const std::filesystem::path& rom, const Header& shown,
                      const TableTexts& texts);

}  // namespace kestrivo::rom
