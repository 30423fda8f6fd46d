/*
 * Picks a character set from a game code, cuts a name at its end byte and decodes it, and lets
 * SpeciesNames give each species value's decoded name or a list of names by position.
 */
#include "rom/text/names.h"

#include <algorithm>

#include "rom/text/charsets.h"

namespace kestrivo::rom {

Charset charset_of(std::string_view game_code) {
    // "AXVJ" gives Japanese; a code of any other length gives Latin even if it ends in 'J'.
    return game_code.size() == 4 && game_code[3] == 'J' ? Charset::japanese_set
                                                        : Charset::latin_set;
}

std::optional<std::string> decode_name(std::span<const std::uint8_t> bytes, Charset charset) {
    const auto end = std::find(bytes.begin(), bytes.end(), end_of_text);
    if (end == bytes.end() || end == bytes.begin()) return std::nullopt;
    return decode_text(bytes.first(static_cast<std::size_t>(end - bytes.begin())), charset);
}

const std::optional<std::string>& SpeciesNames::name(std::uint16_t value) const {
    static const std::optional<std::string> none;
    // A reference is returned, so a value past the end needs the static empty entry to refer to.
    return value < names_.size() ? names_[value] : none;
}

std::vector<std::string> SpeciesNames::list() const {
    std::vector<std::string> list;
    list.reserve(names_.size());
    for (std::size_t value = 0; value < names_.size(); ++value) {
        // Skipping it moves every later value back one place: value 257 ends up at index 256.
        if (value == 256) continue;  // no position stores it
        const std::optional<std::string>& name = names_[value];
        list.push_back(name ? *name : std::to_string(value));
    }
    return list;
}

}  // namespace kestrivo::rom
