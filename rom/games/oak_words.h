#pragma once

// FireRed and LeafGreen: what Professor Oak asks at each Poké Ball, and the font that measures it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/files/file.h"
#include "rom/games/code_search.h"
#include "rom/games/header.h"
#include "rom/games/places.h"
#include "rom/games/species_code.h"
#include "rom/text/messages.h"

namespace kestrivo::rom {

// The script that every ball's script goes to: it branches on the ball's number n to the script
// that asks about ball n, `21 01 40 0n 00 06 01 <script>` for n = 0, 1, 2, then `02`.
inline constexpr std::array<std::uint8_t, 7> oak_branch_anchor{0x21, 0x01, 0x40, 0x00,
                                                               0x00, 0x06, 0x01};
inline constexpr std::size_t oak_branch_step = 11;
inline constexpr std::size_t oak_branch_number_at = 3;
inline constexpr std::size_t oak_branch_target_at = 7;
inline constexpr std::size_t oak_branch_size = 3 * oak_branch_step + 1;
// Each of those scripts asks first: `0F 00 <message> 09 05`.
inline constexpr std::size_t oak_question_size = 8;
inline constexpr std::size_t oak_question_message_at = 2;

// The function that gives a character's width: its `ldr r0, [pc, #8]` at +0x1C loads the width
// table's address, the word at +0x28.
inline constexpr auto font_width_function = masked_bytes(
    "00 B5 00 04 02 0C 01 29 08 D1 00 2A 01 D1 0A 20 07 E0 01 48 03 E0 00 00 ?? ?? ?? 08 02 48 "
    "10 18 00 78 02 BC 08 47 00 00");
inline constexpr std::size_t font_width_load_at = 0x1C;
inline constexpr std::size_t font_width_word_at = 0x28;
// One byte per glyph; the message box's characters are the first 256.
inline constexpr std::size_t font_width_table_size = 512;

// A message this program moved into the free space is followed by this mark, the original's bus
// address and the species the original names, so that a later save can go back to it.
inline constexpr std::array<std::uint8_t, 8> moved_message_mark{'K', 'e', 's', 't',
                                                                'r', 'i', 'v', 'o'};
inline constexpr std::size_t moved_message_trailer = moved_message_mark.size() + 4 + 2;

// Collects the copies of the branch script and of the width function that a search sees.
class OakWordsFinder {
  public:
    explicit OakWordsFinder(std::uint64_t file_size) : file_size_(file_size) {}
    OakWordsFinder(const OakWordsFinder&) = delete;
    OakWordsFinder& operator=(const OakWordsFinder&) = delete;

    std::vector<CodePattern> patterns(bool branch, bool font);

    // Where each ball's question names its message, left to right: found where exactly one copy
    // of the branch script was seen and each script it goes to begins with its question.
    Result<std::optional<std::array<std::uint32_t, 3>>> message_words(File& rom) const;
    // The width table, where every copy of the function names the same one.
    std::optional<std::uint32_t> font_widths() const;

  private:
    std::uint64_t file_size_;
    std::vector<std::array<std::uint32_t, 3>> branches_;
    std::optional<std::uint32_t> font_;
    bool fonts_disagree_ = false;
};

// Whether the table at a known build's place holds the widths of the retail font (six pixels
// for A to Z, 0 to 9 and the space); sets places.font_widths where it does.
Result<bool> confirm_font_widths(File& rom, std::uint64_t file_size, std::uint32_t offset,
                                 Places& places);

Result<FontWidths> read_font_widths(File& rom, std::uint32_t offset);

// A ball's message as the ROM holds it now.
struct OakMessage {
    std::uint32_t word_at = 0;        // where the ball's question names it
    std::uint32_t at = 0;             // where it lies
    std::vector<std::uint8_t> bytes;  // up to its end byte and with it
    // A message this program moved: its block in the free space (message and trailer), and the
    // original it was made from, which still lies at its old place.
    struct Moved {
        std::uint32_t block_size = 0;
        std::uint32_t home = 0;
        std::vector<std::uint8_t> original;  // up to its end byte and with it
        std::uint16_t species = 0;           // the species the original names

        friend bool operator==(const Moved&, const Moved&) = default;
    };
    std::optional<Moved> moved;

    friend bool operator==(const OakMessage&, const OakMessage&) = default;
};

// The message each ball's question names; none for a ball whose message does not end inside the
// file (or within max_message_size bytes).
Result<std::array<std::optional<OakMessage>, 3>> read_oak_messages(
    File& rom, std::uint64_t file_size, const std::array<std::uint32_t, 3>& words);

// The trailer that follows a moved message.
std::array<std::uint8_t, moved_message_trailer> moved_trailer(std::uint32_t home,
                                                              std::uint16_t species);

}  // namespace kestrivo::rom
