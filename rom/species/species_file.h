#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/result.h"

namespace kestrivo::rom {

// The species file beside the program.
inline constexpr std::string_view species_file_name = "pokemon.ini";

// A list position is a 16-bit number, so no list holds more names than this.
inline constexpr std::size_t max_species = 32767;
// A species file is a few kilobytes; reading stops here, so that no file can stall the window.
inline constexpr std::uint64_t max_species_file_bytes = 16 * 1024 * 1024;
// Species names are short; a longer field is cut off here so that junk cannot fill the memory.
inline constexpr std::size_t max_name_bytes = 255;

struct SpeciesList {
    std::vector<std::string> names;  // UTF-8, in file order
    std::optional<Failure> failure;  // set when the reading stopped; the names before it stay
};

// Splits species-file bytes into names. A field ends at a comma or a line end (LF, CRLF or CR).
// Blanks before and after an unquoted field are dropped; a field in double quotes keeps its commas
// and blanks and may be empty, and text after its closing quote is ignored. An unquoted empty
// field (a blank line, two commas in a row, line ends after the last name) gives no name. A quote
// left open ends at the line end; with nothing after it, it gives no name either. A file that
// starts with a UTF-8 byte-order mark, or whose bytes are all valid UTF-8, is UTF-8; any other is
// in the ANSI code page.
class SpeciesParser {
  public:
    void feed(std::span<const std::uint8_t> bytes);
    void finish();
    // Makes room for about this many names at once, so that a long list grows without copying.
    void expect(std::size_t names) { names_.reserve(std::min(names, max_species)); }
    bool full() const { return names_.size() >= max_species; }
    // The names as UTF-8, judged by every byte fed so far.
    std::vector<std::string>& names();

  private:
    enum class State { before_field, unquoted, quoted, after_quote };
    enum class Field { unquoted, closed_quote, open_quote };

    void take(std::uint8_t byte);
    void end_field(Field kind);
    void check_utf8(std::uint8_t byte);

    State state_ = State::before_field;
    std::size_t bom_matched_ = 0;  // bytes of a byte-order mark seen at the start
    bool started_ = false;
    bool utf8_ = false;        // a byte-order mark says so
    bool valid_utf8_ = true;   // every byte so far is valid UTF-8
    std::size_t continuations_ = 0;  // that the current character still needs
    std::uint8_t lowest_ = 0x80, highest_ = 0xBF;  // the range of its next byte
    bool settled_ = false;     // names_ holds UTF-8, converted where needed
    std::string field_;
    std::size_t trailing_blanks_ = 0;
    std::vector<std::string> names_;
};

// Reads the species file in file order. An empty file, or one without a name, is a failure.
SpeciesList read_species_list(const std::filesystem::path& file);

// The species file of the program in that folder: beside the executable, where a build puts it,
// else in ../share/kestrivo/ from there, where an installation puts it. With neither, the one
// beside the executable, whose reading then fails as for any missing file.
std::filesystem::path find_species_file(const std::filesystem::path& program_dir);

}  // namespace kestrivo::rom
