#pragma once

// The main window's starter fields as texts, and the open and save steps that move them between
// the fields and the ROM. Plain C++: the window only copies texts in and out of its controls.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/edits/changes.h"
#include "rom/games/identity.h"

namespace kestrivo::windows {

// The six starter fields' texts, in table order: slot 1 low, slot 1 high, slot 2 low, ...
using TableTexts = std::array<std::string, 6>;

// A level as a whole number from 1 to 100, the levels the game knows; none for any other text.
std::optional<std::uint8_t> parse_level_text(std::string_view text);

// The first battle's species list shows the same names as the starters' lists, with the same
// positions (rom::position_of_species), so 256 has no position.
std::optional<int> opponent_position(std::uint16_t species);
// The species of a position from 0 on; past the last position, one the save refuses.
std::uint16_t opponent_species(int position);

// The starter table's three species values as byte texts.
TableTexts table_texts(const std::array<std::uint16_t, rom::starter_count>& starters);

// Reads what the ROM holds at its places, through a file opened only for that. A ROM without a
// starter table is not read at all. Once the bytes are read, a failing close does not take them
// back.
rom::Result<rom::StarterValues> read_starters(const std::filesystem::path& rom,
                                              const rom::Places& places);

// What the user chose in the window. A level text is given only where the user changed it.
struct ChosenTexts {
    TableTexts table;
    std::optional<std::string> level;
    std::optional<std::uint16_t> opponent;
    std::optional<std::string> opponent_level;
    std::optional<std::uint16_t> item;
};

// Writes the chosen values into the ROM that `shown` identified, all or none: every text is
// checked first (not_byte_text, level_out_of_range), then the list of changes is applied.
// What `following` names takes the new starters too; gives the balls whose message Professor Oak
// keeps as it is, though the rest was written.
rom::Result<std::vector<rom::MessageLeft>> write_starters(
    const std::filesystem::path& rom, const rom::Identity& shown, const ChosenTexts& chosen,
    rom::Following following = {.rival = false, .messages = false});

}  // namespace kestrivo::windows
