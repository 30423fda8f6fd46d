/*
 * Turns the game's message bytes into readable text, swaps whole words for others and rewraps
 * messages to the message box by font widths. Every walk steps through a message by piece_size, so
 * a placeholder's argument byte is never taken as a character, break or space. message_size finds
 * where a message ends in raw bytes, and known_message gates message_text so that only the player
 * placeholder and the break codes pass among the bytes from 0xF7 up. fit_message measures with
 * widest_line and width_of, and split hands out spans into the caller's bytes, which must outlive
 * them.
 */
#include "rom/text/messages.h"

#include <algorithm>

#include "rom/text/charsets.h"

namespace kestrivo::rom {

namespace {

bool is_break(std::uint8_t byte) {
    return byte == message_newline || byte == message_scroll || byte == message_page;
}

// How many bytes the piece at `at` takes: a code with its argument, or one character.
std::size_t piece_size(std::span<const std::uint8_t> message, std::size_t at) {
    // A placeholder as the last byte has no argument and counts as one piece, so no walk reads
    // past the end.
    return message[at] == message_placeholder && at + 1 < message.size() ? 2 : 1;
}

// A letter of the Latin set, which a name must not run into. Japanese is written without spaces:
// there a name stands wherever its characters do.
bool is_letter(std::uint8_t byte, Charset charset) {
    if (charset != Charset::latin_set) return false;
    return (byte >= 0x01 && byte <= 0x2B) || (byte >= 0x53 && byte <= 0x5A) || byte == 0x68 ||
           byte == 0x6F || (byte >= 0xBB && byte <= 0xEE) || (byte >= 0xF1 && byte <= 0xF6);
}

unsigned piece_width(std::span<const std::uint8_t> message, std::size_t at,
                     const FontWidths& widths) {
    // The player's name is measured at one fixed width, whatever it turns out to be; breaks take
    // no room on the line.
    if (message[at] == message_placeholder) return player_name_width;
    if (is_break(message[at])) return 0;
    return widths[message[at]];
}

unsigned width_of(std::span<const std::uint8_t> bytes, const FontWidths& widths) {
    unsigned width = 0;
    for (std::size_t at = 0; at < bytes.size(); at += piece_size(bytes, at)) {
        width += piece_width(bytes, at, widths);
    }
    return width;
}

// The pieces of `bytes` between breaks (or spaces too), each a span into it.
std::vector<std::span<const std::uint8_t>> split(std::span<const std::uint8_t> bytes,
                                                 bool (*at_break)(std::uint8_t)) {
    std::vector<std::span<const std::uint8_t>> parts;
    std::size_t from = 0;
    // Stepping by pieces keeps a placeholder's argument out of the test. n breaks give n + 1
    // parts, empty ones included: {A, newline, newline, B} gives {A}, {}, {B}, and empty bytes
    // give one empty part.
    for (std::size_t at = 0; at < bytes.size(); at += piece_size(bytes, at)) {
        if (bytes[at] != message_placeholder && at_break(bytes[at])) {
            parts.push_back(bytes.subspan(from, at - from));
            from = at + 1;
        }
    }
    parts.push_back(bytes.subspan(from));
    return parts;
}

bool is_line_break(std::uint8_t byte) {
    return byte == message_newline || byte == message_scroll;
}
bool is_page_break(std::uint8_t byte) {
    return byte == message_page;
}
bool is_word_break(std::uint8_t byte) {
    return is_line_break(byte) || byte == message_space;
}

}  // namespace

std::optional<std::size_t> message_size(std::span<const std::uint8_t> bytes) {
    const std::span<const std::uint8_t> head =
        bytes.first(std::min(bytes.size(), max_message_size));
    // The size counts the end byte, so {x, y, end_of_text} gives 3. An end beyond the first
    // max_message_size bytes is not looked for, and such a message gives none.
    const auto end = std::find(head.begin(), head.end(), end_of_text);
    if (end == head.end()) return std::nullopt;
    return static_cast<std::size_t>(end - head.begin()) + 1;
}

bool known_message(std::span<const std::uint8_t> message) {
    for (std::size_t at = 0; at < message.size(); at += piece_size(message, at)) {
        const std::uint8_t byte = message[at];
        if (byte == message_placeholder) {
            // Only the player's name is a known placeholder; a placeholder cut off at the end is
            // refused as well.
            if (at + 1 >= message.size() || message[at + 1] != player_placeholder) return false;
        } else if (byte >= 0xF7 && !is_break(byte)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> message_text(std::span<const std::uint8_t> message, Charset charset) {
    if (!known_message(message)) return std::nullopt;
    std::string text;
    for (std::size_t at = 0; at < message.size(); at += piece_size(message, at)) {
        switch (message[at]) {
            case message_newline:
                text += "\\n";
                break;
            case message_page:
                text += "\\p";
                break;
            case message_scroll:
                text += "\\l";
                break;
            case message_placeholder:
                // known_message has made sure the argument is the player's, and the step of two
                // skips it.
                text += "{PLAYER}";
                break;
            default: {
                const std::string_view character = character_text(charset, message[at]);
                // One byte without a character in this set makes the whole message unreadable,
                // rather than leaving a gap.
                if (character.empty()) return std::nullopt;
                text += character;
            }
        }
    }
    return text;
}

std::vector<std::uint8_t> replace_words(std::span<const std::uint8_t> message,
                                        std::span<const Replacement> replacements, Charset charset,
                                        std::vector<std::size_t>& found) {
    // found[k] counts how often replacement k was used; it is reset here, so counts from an
    // earlier call never carry over.
    found.assign(replacements.size(), 0);
    std::vector<std::uint8_t> out;
    out.reserve(message.size());
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t size = piece_size(message, at);
        // A byte before this one that is a placeholder's argument is no letter, whatever its
        // value, so a word may start right after the player's name.
        const bool after_letter = at > 0 && is_letter(message[at - 1], charset) &&
                                  (at < 2 || message[at - 2] != message_placeholder);
        bool replaced = false;
        // Only a single-byte piece that does not continue a word may start a match, so a word
        // inside a longer word is left alone.
        if (size == 1 && !after_letter) {
            // The longest word that stands here, so that a name is never cut by a shorter one.
            std::optional<std::size_t> best;
            for (std::size_t k = 0; k < replacements.size(); ++k) {
                const std::span<const std::uint8_t> from = replacements[k].from;
                // An empty word would match everywhere without moving at on, so it is skipped.
                if (from.empty() || at + from.size() > message.size() ||
                    !std::equal(from.begin(), from.end(),
                                message.begin() + static_cast<std::ptrdiff_t>(at))) {
                    continue;
                }
                const std::size_t end = at + from.size();
                // A match that runs on into a letter is only the front of a longer word.
                if (end < message.size() && is_letter(message[end], charset)) continue;
                // Strictly longer only: of matching words of equal length the first in the list
                // wins.
                if (!best || from.size() > replacements[*best].from.size()) best = k;
            }
            if (best) {
                const Replacement& r = replacements[*best];
                out.insert(out.end(), r.to.begin(), r.to.end());
                ++found[*best];
                at += r.from.size();
                replaced = true;
            }
        }
        if (!replaced) {
            const std::span<const std::uint8_t> piece = message.subspan(at, size);
            out.insert(out.end(), piece.begin(), piece.end());
            at += size;
        }
    }
    return out;
}

unsigned widest_line(std::span<const std::uint8_t> message, const FontWidths& widths) {
    unsigned widest = 0;
    for (std::span<const std::uint8_t> line : split(message, is_break)) {
        widest = std::max(widest, width_of(line, widths));
    }
    return widest;
}

std::optional<std::vector<std::uint8_t>> fit_message(std::span<const std::uint8_t> message,
                                                     const FontWidths& widths) {
    std::vector<std::uint8_t> out;
    const std::vector<std::span<const std::uint8_t>> pages = split(message, is_page_break);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out.push_back(message_page);
        const std::span<const std::uint8_t> page = pages[p];
        // A page that already fits is copied unchanged, with its own line breaks and spaces.
        if (widest_line(page, widths) <= message_box_width) {
            out.insert(out.end(), page.begin(), page.end());
            continue;
        }
        const unsigned space = widths[message_space];
        unsigned line_width = 0;
        unsigned lines = 0;
        // Rewrapping drops the page's own newlines, scrolls and runs of spaces and joins its words
        // with single spaces; empty words from doubled breaks or spaces are skipped.
        for (std::span<const std::uint8_t> word : split(page, is_word_break)) {
            if (word.empty()) continue;
            const unsigned width = width_of(word, widths);
            // A word wider than the box cannot be wrapped at all, so the whole message fails.
            if (width > message_box_width) return std::nullopt;
            if (lines > 0 && line_width + space + width <= message_box_width) {
                out.push_back(message_space);
                line_width += space + width;
            } else {
                if (lines > 0) {
                    // lines counts the lines already written, so with message_box_lines of 2 the
                    // break before the second line is a newline and the break before the third is
                    // a page break, which starts a new box.
                    out.push_back(lines % message_box_lines == 0 ? message_page : message_newline);
                }
                ++lines;
                line_width = width;
            }
            out.insert(out.end(), word.begin(), word.end());
        }
    }
    return out;
}

}  // namespace kestrivo::rom
