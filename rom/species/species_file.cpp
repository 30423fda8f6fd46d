/*
 * Splits a species file into names. read_species_list opens the file and reads it in 64 KiB
 * chunks, up to max_species_file_bytes. It feeds each chunk to a SpeciesParser, then calls finish
 * and names. feed holds back bytes that may be a UTF-8 byte-order mark and checks the UTF-8
 * validity of every byte; take runs the field state machine, and end_field stores each field.
 * names must come after the last feed: on its first call it settles, once, whether to keep the
 * names as UTF-8 or convert them from the ANSI code page.
 */
#include "rom/species/species_file.h"

#include <array>

#include "rom/files/file.h"
#include "rom/text/ansi_code_page.h"

namespace kestrivo::rom {

namespace {
constexpr std::array<std::uint8_t, 3> utf8_bom{0xEF, 0xBB, 0xBF};

bool is_blank(std::uint8_t byte) { return byte == ' ' || byte == '\t'; }
bool is_line_end(std::uint8_t byte) { return byte == '\n' || byte == '\r'; }

// Continuation bytes have the form 10xxxxxx.
bool is_continuation(char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; }

// Drops the start of a character that the length cap cut off, so the name stays valid UTF-8.
void drop_cut_character(std::string& name) {
    std::size_t lead = name.size();
    while (lead > 0 && name.size() - lead < 3 && is_continuation(name[lead - 1])) --lead;
    // With nothing but continuation bytes there is no lead to check.
    if (lead-- == 0) return;
    const auto byte = static_cast<std::uint8_t>(name[lead]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // A name ending E2 82, cut from E2 82 AC, has its lead at E2 and length 3; only 2 bytes are
    // present, so both are dropped.
    if (name.size() - lead < length) name.resize(lead);
}
}  // namespace

void SpeciesParser::check_utf8(std::uint8_t byte) {
    // Once a byte is invalid the file stays non-UTF-8, and no further bytes are tracked.
    if (!valid_utf8_) return;
    if (continuations_ > 0) {
        // Tighter bounds apply only to the byte right after the lead, then reset: E0 9F
        // (overlong), ED A0 (surrogate) and F4 90 (past U+10FFFF) fail here.
        valid_utf8_ = byte >= lowest_ && byte <= highest_;
        lowest_ = 0x80;
        highest_ = 0xBF;
        --continuations_;
        return;
    }
    if (byte < 0x80) return;
    // Lead bytes, without overlong forms, surrogates or values past U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
        continuations_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuations_ = 2;
        if (byte == 0xE0) lowest_ = 0xA0;
        if (byte == 0xED) highest_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuations_ = 3;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
    } else {
        // C0, C1, F5 to FF, and a continuation byte with no lead.
        valid_utf8_ = false;
    }
}

std::vector<std::string>& SpeciesParser::names() {
    // Later calls return the same names without converting them again.
    if (settled_) return names_;
    settled_ = true;
    // A file cut off inside a character is not valid UTF-8 either.
    if (utf8_) return names_;
    if (valid_utf8_ && continuations_ == 0) {
        for (std::string& name : names_) {
            // Only a name that reached the cap may have been cut; the file's UTF-8 status was
            // unknown when its fields ended.
            if (name.size() == max_name_bytes) drop_cut_character(name);
        }
        return names_;
    }
    // The cap counted ANSI bytes, so a converted name can be longer in UTF-8.
    for (std::string& name : names_) name = ansi_to_utf8(name);
    return names_;
}

void SpeciesParser::feed(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        // After max_species names the rest of the input is not even checked for UTF-8.
        if (full()) return;
        // The mark's own bytes go through the check too; they are valid UTF-8.
        check_utf8(byte);
        if (!started_) {
            // Hold back what may be a byte-order mark until it is whole or broken.
            if (byte == utf8_bom[bom_matched_]) {
                if (++bom_matched_ == utf8_bom.size()) started_ = utf8_ = true;
                continue;
            }
            started_ = true;
            // A broken mark is text: a file starting EF 41 gives take(EF), then take(41).
            for (std::size_t k = 0; k < bom_matched_; ++k) take(utf8_bom[k]);
        }
        take(byte);
    }
}

void SpeciesParser::finish() {
    // A file holding only part of a mark, such as EF BB, gives those bytes as text.
    if (!started_) {
        started_ = true;
        for (std::size_t k = 0; k < bom_matched_; ++k) take(utf8_bom[k]);
    }
    // A last field with no line end after it ends here.
    if (state_ == State::unquoted) end_field(Field::unquoted);
    if (state_ == State::quoted) end_field(Field::open_quote);
    // A second call to finish adds no name.
    state_ = State::before_field;
}

void SpeciesParser::take(std::uint8_t byte) {
    if (full()) return;
    switch (state_) {
        case State::before_field:
            // Skipping commas and line ends here makes empty unquoted fields give no name, and the
            // LF of a CRLF is skipped after the CR ends the field.
            if (is_blank(byte) || byte == ',' || is_line_end(byte)) return;
            if (byte == '"') {
                state_ = State::quoted;
                return;
            }
            // Falls through, so the field's first byte is stored.
            state_ = State::unquoted;
            break;
        case State::unquoted:
            if (byte == ',' || is_line_end(byte)) {
                end_field(Field::unquoted);
                state_ = State::before_field;
                return;
            }
            break;
        case State::quoted:
            // There is no escaped quote: "a""b" gives "a", and the rest up to the comma is
            // dropped.
            if (byte == '"') {
                end_field(Field::closed_quote);
                state_ = State::after_quote;
                return;
            }
            if (is_line_end(byte)) {
                end_field(Field::open_quote);
                state_ = State::before_field;
                return;
            }
            break;
        case State::after_quote:
            // Text after the closing quote is dropped up to the next comma or line end.
            if (byte == ',' || is_line_end(byte)) state_ = State::before_field;
            return;
    }
    // Bytes past the cap are dropped, but the field still ends at its comma or line end.
    if (field_.size() < max_name_bytes) {
        field_.push_back(static_cast<char>(byte));
        // Counts the run of blanks at the end of an unquoted field; any other byte resets it, and
        // quoted fields keep their blanks.
        trailing_blanks_ = is_blank(byte) && state_ == State::unquoted ? trailing_blanks_ + 1 : 0;
    }
}

void SpeciesParser::end_field(Field kind) {
    // "Bulbasaur  ," is stored as "Bulbasaur".
    if (kind == Field::unquoted) field_.resize(field_.size() - trailing_blanks_);
    // Only a file with a mark is known to be UTF-8 this early; any other waits for names().
    if (utf8_ && field_.size() == max_name_bytes) drop_cut_character(field_);
    // Only a closed pair of quotes stands for an empty name; a stray quote is no name.
    if (kind == Field::closed_quote || !field_.empty()) {
        // Converted once the whole file has said whether it is UTF-8.
        names_.push_back(field_);
    }
    field_.clear();
    trailing_blanks_ = 0;
}

SpeciesList read_species_list(const std::filesystem::path& file) {
    SpeciesList list;
    Result<File> species = File::open(file, OpenMode::read_only);
    if (!species) {
        list.failure = species.failure();
        return list;
    }

    SpeciesParser parser;
    // A name and its line end take a few bytes at least; the guess only saves copying.
    if (Result<std::uint64_t> size = species->size(); size) {
        // Reserving size / 4 names, capped at max_species, is only a guess; a wrong guess costs
        // only copying.
        parser.expect(static_cast<std::size_t>(std::min<std::uint64_t>(*size / 4, max_species)));
    }
    std::array<std::uint8_t, 64 * 1024> chunk{};
    // The loop ends when the list is full, the byte limit is reached, a read fails, or the file
    // ends.
    for (std::uint64_t total = 0; !parser.full() && total < max_species_file_bytes;) {
        const auto room = static_cast<std::size_t>(
            std::min<std::uint64_t>(chunk.size(), max_species_file_bytes - total));
        Result<std::size_t> got = species->read_next(std::span(chunk).first(room));
        if (!got) {
            list.failure = got.failure();
            break;
        }
        if (*got == 0) break;
        parser.feed(std::span(chunk).first(*got));
        total += *got;
    }
    // After a read failure, finish is skipped, so a last field not yet ended gives no name;
    // earlier names stay.
    if (!list.failure) parser.finish();
    list.names = std::move(parser.names());

    Status closed = species->close();
    // A close failure is reported only when nothing failed before it.
    if (!list.failure && !closed) list.failure = closed.failure();
    // No names with no other failure, for example an empty file, becomes no_species.
    if (!list.failure && list.names.empty()) list.failure = Failure::no_species;
    return list;
}

std::filesystem::path find_species_file(const std::filesystem::path& program_dir) {
    const std::filesystem::path beside = program_dir / species_file_name;
    const std::filesystem::path installed =
        program_dir / ".." / "share" / "kestrivo" / species_file_name;
    // The error_code overloads return false for a missing or unreadable path instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error)) return beside;
    if (std::filesystem::is_regular_file(installed, error)) return installed;
    return beside;
}

}  // namespace kestrivo::rom
