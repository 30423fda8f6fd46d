#pragma once

// The games' messages: characters with line breaks, page breaks and the player's name between
// them, as the message box lays them out.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/text/names.h"

namespace kestrivo::rom {

inline constexpr std::uint8_t message_scroll = 0xFA;  // \l: the box scrolls up one line
inline constexpr std::uint8_t message_page = 0xFB;    // \p: the box empties
inline constexpr std::uint8_t message_placeholder = 0xFD;
inline constexpr std::uint8_t message_newline = 0xFE;  // \n
inline constexpr std::uint8_t player_placeholder = 0x01;
inline constexpr std::uint8_t message_space = 0x00;

// The longest message we read; the games' own are far shorter.
inline constexpr std::size_t max_message_size = 1024;

// A message box: as wide as the game's box for a ball's question, two lines a page.
inline constexpr unsigned message_box_width = 208;
inline constexpr unsigned message_box_lines = 2;
// The player's name takes at most seven characters of six pixels.
inline constexpr unsigned player_name_width = 42;

// One width in pixels per character code, as the game's font table gives them.
using FontWidths = std::array<std::uint8_t, 256>;

// The bytes of a message up to its end byte and with it; none where no end byte comes within
// `max_message_size` bytes.
std::optional<std::size_t> message_size(std::span<const std::uint8_t> bytes);

// The message (without its end byte) as one line of UTF-8: its characters, and \n, \p, \l and
// {PLAYER} for its codes, as the games' sources write them. None where it holds a byte the set
// has no character for or a code other than those.
std::optional<std::string> message_text(std::span<const std::uint8_t> message, Charset charset);

// Whether the message holds only characters and the codes message_text knows.
bool known_message(std::span<const std::uint8_t> message);

// A word of the message and the word that takes its place.
struct Replacement {
    std::span<const std::uint8_t> from;
    std::span<const std::uint8_t> to;
};

// The message with every occurrence of each `from` that stands as a word of its own (no letter
// right before or after it) replaced, in one pass from the front, so that a new word is never
// replaced again; `found` counts the occurrences of each. Codes are passed over whole.
std::vector<std::uint8_t> replace_words(std::span<const std::uint8_t> message,
                                        std::span<const Replacement> replacements, Charset charset,
                                        std::vector<std::size_t>& found);

// The width of the message's widest line in pixels ({PLAYER} at its widest).
unsigned widest_line(std::span<const std::uint8_t> message, const FontWidths& widths);

// The message with each page whose lines do not all fit the box laid out anew: its words filled
// into lines as wide as the box, two lines a page. Pages that fit stay as they are. None where a
// single word is wider than the box.
std::optional<std::vector<std::uint8_t>> fit_message(std::span<const std::uint8_t> message,
                                                     const FontWidths& widths);

}  // namespace kestrivo::rom
