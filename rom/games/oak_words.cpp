/*
 * Finds, in the games whose starters lie in ball scripts, the script that branches to each ball's
 * question and the function that loads the font width table, then reads the messages those
 * questions name. OakWordsFinder hands its patterns to a code search, and their callbacks fill
 * branches_, font_ and fonts_disagree_. message_words and font_widths therefore give results only
 * after that search has run. read_oak_messages also recognizes a message this program moved by the
 * trailer that moved_trailer builds, and it reads the original back from the place the trailer
 * names.
 */
#include "rom/games/oak_words.h"

#include <algorithm>

#include "rom/games/cartridge.h"
#include "rom/text/charsets.h"

namespace kestrivo::rom {

namespace {

constexpr std::uint8_t retail_width = 6;
constexpr std::uint8_t latin_space = 0x00;
constexpr std::uint8_t latin_zero = 0xA1, latin_nine = 0xAA;
// Inclusive ranges of width-table indices that confirm_font_widths checks.
constexpr std::uint8_t latin_a = 0xBB, latin_z = 0xD4;

// The message at `at` up to its end byte, reading no further than the file or the longest
// message; none without an end byte.
Result<std::optional<std::vector<std::uint8_t>>> read_message(File& rom, std::uint64_t file_size,
                                                              std::uint32_t at) {
    // A pointer at or past the end of the file gives no message rather than a failure, so only
    // that ball goes without one.
    if (at >= file_size) return std::optional<std::vector<std::uint8_t>>();
    // The read is capped by both limits: 10 bytes before the end, only 10 bytes are read, whatever
    // max_message_size is.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(max_message_size, file_size - at)));
    if (Status read = rom.read_at(at, bytes); !read) return read.failure();
    const std::optional<std::size_t> size = message_size(bytes);
    // No end byte within the bytes read means no message.
    if (!size) return std::optional<std::vector<std::uint8_t>>();
    bytes.resize(*size);
    return std::optional(std::move(bytes));
}

}  // namespace

// The callbacks capture this, so the finder must outlive the search that calls them.
std::vector<CodePattern> OakWordsFinder::patterns(bool branch, bool font) {
    std::vector<CodePattern> patterns;
    if (branch) {
        // The search matches the first step (number 0), aligned to script_alignment, and the
        // callback checks all three steps.
        patterns.push_back({oak_branch_anchor, 0, oak_branch_size,
                            [this](std::uint64_t, std::span<const std::uint8_t> bytes) {
                                std::array<std::uint32_t, 3> targets{};
                                for (std::uint8_t n = 0; n < 3; ++n) {
                                    const std::span<const std::uint8_t> step =
                                        bytes.subspan(n * oak_branch_step);
                                    std::array<std::uint8_t, oak_branch_anchor.size()> expected =
                                        oak_branch_anchor;
                                    // Step 1 must read 21 01 40 01 00 06 01 at bytes 11 to 17, and
                                    // step 2 must have 02 at byte 25.
                                    expected[oak_branch_number_at] = n;
                                    if (!std::equal(expected.begin(), expected.end(), step.begin()))
                                        return;
                                    // The target is kept as the raw bus word; message_words
                                    // resolves it to a file offset later.
                                    targets[n] = little_endian_word(&step[oak_branch_target_at]);
                                }
                                // This is byte 33 of the 34-byte match.
                                if (bytes[oak_branch_size - 1] != 0x02) return;  // end
                                // Every match is kept; message_words uses them only where exactly
                                // one was seen.
                                branches_.push_back(targets);
                            },
                            script_alignment});
    }
    if (font) {
        // The mask skips the table's address bytes, so any table may match.
        CodePattern code = masked_pattern(
            font_width_function.code(),
            [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                // The load reaches the word only where the code lies on a word, as the game's does.
                if (literal_place(place + font_width_load_at, 2) != place + font_width_word_at)
                    return;
                // Only a word naming a place where a whole 512-byte table fits counts.
                const std::optional<std::uint32_t> table =
                    place_named_by(little_endian_word(&bytes[font_width_word_at]), file_size_,
                                   font_width_table_size);
                if (!table) return;
                // Copies that name the same table agree; the first disagreement makes font_widths
                // give none for good.
                if (font_ && *font_ != *table) fonts_disagree_ = true;
                font_ = table;
            });
        // The masked code is 0x28 bytes long, so the size is widened by 4 to let the callback read
        // the word that follows it.
        code.size = font_width_word_at + 4;
        patterns.push_back(std::move(code));
    }
    return patterns;
}

Result<std::optional<std::array<std::uint32_t, 3>>> OakWordsFinder::message_words(File& rom) const {
    using Words = std::optional<std::array<std::uint32_t, 3>>;
    // Zero copies or several copies of the branch script give none, not a failure.
    if (branches_.size() != 1) return Words();
    std::array<std::uint32_t, 3> words{};
    for (std::size_t n = 0; n < words.size(); ++n) {
        const std::optional<std::uint32_t> script =
            place_named_by(branches_.front()[n], file_size_, oak_question_size);
        if (!script) return Words();
        std::array<std::uint8_t, oak_question_size> question{};
        if (Status read = rom.read_at(*script, question); !read) return read.failure();
        // The question's fixed bytes must surround its message word: 0F 00 before it and 09 05
        // after it.
        if (question[0] != 0x0F || question[1] != 0x00 || question[6] != 0x09 ||
            question[7] != 0x05) {
            return Words();
        }
        // The result is where the question holds the message's pointer, at +2, not the message
        // itself; read_oak_messages follows it.
        words[n] = *script + oak_question_message_at;
    }
    return Words(words);
}

std::optional<std::uint32_t> OakWordsFinder::font_widths() const {
    return fonts_disagree_ ? std::nullopt : font_;
}

Result<FontWidths> read_font_widths(File& rom, std::uint32_t offset) {
    FontWidths widths{};
    if (Status read = rom.read_at(offset, widths); !read) return read.failure();
    return widths;
}

Result<bool> confirm_font_widths(File& rom, std::uint64_t file_size, std::uint32_t offset,
                                 Places& places) {
    // Offset 0 means no known table, and the table must fit in the file at the bus address made
    // from the offset.
    if (offset == 0 || !place_named_by(cartridge_base + offset, file_size, font_width_table_size)) {
        return false;
    }
    Result<FontWidths> widths = read_font_widths(rom, offset);
    if (!widths) return widths.failure();
    // Checks the inclusive range first..last, so (latin_space, latin_space) checks that one glyph
    // alone.
    auto retail = [&](std::uint8_t first, std::uint8_t last) {
        return std::all_of(widths->begin() + first, widths->begin() + last + 1,
                           [](std::uint8_t w) { return w == retail_width; });
    };
    if (!retail(latin_space, latin_space) || !retail(latin_zero, latin_nine) ||
        !retail(latin_a, latin_z)) {
        return false;
    }
    // places is changed only on success; on false it keeps what it held.
    places.font_widths = offset;
    return true;
}

std::array<std::uint8_t, moved_message_trailer> moved_trailer(std::uint32_t home,
                                                              std::uint16_t species) {
    // Layout: the 8-byte mark, then 4 bytes of the home's bus address, then the species low byte
    // first, 14 bytes in all.
    std::array<std::uint8_t, moved_message_trailer> trailer{};
    std::copy(moved_message_mark.begin(), moved_message_mark.end(), trailer.begin());
    const std::array<std::uint8_t, 4> address = bus_word(home);
    std::copy(address.begin(), address.end(),
              trailer.begin() + static_cast<std::ptrdiff_t>(moved_message_mark.size()));
    trailer[moved_message_mark.size() + 4] = static_cast<std::uint8_t>(species);
    trailer[moved_message_mark.size() + 5] = static_cast<std::uint8_t>(species >> 8);
    return trailer;
}

Result<std::array<std::optional<OakMessage>, 3>> read_oak_messages(
    File& rom, std::uint64_t file_size, const std::array<std::uint32_t, 3>& words) {
    // A ball whose pointer leaves the file or whose message does not end keeps an empty slot; any
    // read failure fails the whole call.
    std::array<std::optional<OakMessage>, 3> messages;
    for (std::size_t n = 0; n < words.size(); ++n) {
        std::array<std::uint8_t, 4> word{};
        if (Status read = rom.read_at(words[n], word); !read) return read.failure();
        const std::optional<std::uint32_t> at =
            place_named_by(little_endian_word(word.data()), file_size, 1);
        if (!at) continue;
        Result<std::optional<std::vector<std::uint8_t>>> bytes = read_message(rom, file_size, *at);
        if (!bytes) return bytes.failure();
        if (!*bytes) continue;
        OakMessage message{words[n], *at, std::move(**bytes), std::nullopt};

        // A mark right after the message: it is one this program moved, and its original lies
        // where the mark says, still ending in its end byte.
        const std::uint64_t after = std::uint64_t{*at} + message.bytes.size();
        // A trailer is looked for only where all 14 of its bytes fit before the end of the file.
        if (after + moved_message_trailer <= file_size) {
            std::array<std::uint8_t, moved_message_trailer> trailer{};
            if (Status read = rom.read_at(after, trailer); !read) return read.failure();
            const std::optional<std::uint32_t> home =
                std::equal(moved_message_mark.begin(), moved_message_mark.end(), trailer.begin())
                    ? place_named_by(little_endian_word(&trailer[moved_message_mark.size()]),
                                     file_size, 1)
                    : std::nullopt;
            // A trailer that names the message's own place is ignored, so a message is never its
            // own original.
            if (home && *home != *at) {
                Result<std::optional<std::vector<std::uint8_t>>> original =
                    read_message(rom, file_size, *home);
                if (!original) return original.failure();
                // If the original no longer ends, moved stays empty and the message reads as a
                // plain one.
                if (*original) {
                    message.moved = OakMessage::Moved{
                        static_cast<std::uint32_t>(message.bytes.size() + moved_message_trailer),
                        *home, std::move(**original),
                        little_endian_halfword(&trailer[moved_message_mark.size() + 4])};
                }
            }
        }
        messages[n] = std::move(message);
    }
    return messages;
}

}  // namespace kestrivo::rom
