#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrivo::rom {

// The game's two character sets: the Western releases' and the Japanese one.
enum class Charset { latin_set, japanese_set };

// The character set of a game code: Japanese for a Japanese release (code ending in 'J'), else
// Latin.
Charset charset_of(std::string_view game_code);

// A name in the game's characters as UTF-8, up to its end byte 0xFF. None where the bytes hold no
// end byte, nothing before it, a control code or a byte the set has no character for. Glyphs
// without a Unicode letter come out as tokens such as "{PK}".
std::optional<std::string> decode_name(std::span<const std::uint8_t> bytes, Charset charset);

// The species' names as a ROM's own name table holds them, decoded to UTF-8.
class SpeciesNames {
  public:
    SpeciesNames() = default;
    // One entry per species value from 0 on; none for an entry that does not decode.
    explicit SpeciesNames(std::vector<std::optional<std::string>> names)
        : names_(std::move(names)) {}

    // How many species the ROM has (values 0 to count - 1), as its code says.
    std::size_t count() const { return names_.size(); }

    // The name of a species value; none past the count or where the entry does not decode.
    const std::optional<std::string>& name(std::uint16_t value) const;

    // The names in the order of the lists' positions: position k names value k up to 255 and
    // value k + 1 from 256 on (value 256 has no position), one per species value the ROM has. An
    // entry that does not decode is named by its value in digits, so every position keeps its
    // place.
    std::vector<std::string> list() const;

    friend bool operator==(const SpeciesNames&, const SpeciesNames&) = default;

  private:
    std::vector<std::optional<std::string>> names_;
};

}  // namespace kestrivo::rom
