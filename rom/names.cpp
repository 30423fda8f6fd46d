/*
 * Decodes names stored as game bytes: the game code's fourth letter picks the Japanese or Latin
 * set, and SpeciesNames looks names up by species value and lists them.
 */
#include "names.h"

#include "charsets.h"

namespace kestrivo::rom {

namespace {

constexpr std::uint8_t end_byte = 0xFF;

}  // namespace

Charset charset_of(std::string_view game_code) {
    return game_code.size() == 4 && game_code[3] == 'J' ? Charset::japanese_set
                                                        : Charset::latin_set;
}

std::optional<std::string> decode_name(std::span<const std::uint8_t> bytes, Charset charset) {
    std::string name;
    for (std::uint8_t byte : bytes) {
        if (byte == end_byte) return name;
        const std::string_view character = character_text(charset, byte);
        if (character.empty()) return std::nullopt;
        name += character;
    }
    // Running out of bytes before the end byte means the name has no end, so none.
    return std::nullopt;
}

const std::optional<std::string>& SpeciesNames::name(std::uint16_t value) const {
    static const std::optional<std::string> none;
    // Past the known names a shared static empty optional is returned, so the reference stays
    // valid.
    return value < names_.size() ? names_[value] : none;
}

std::vector<std::string> SpeciesNames::list() const {
    std::vector<std::string> list;
    list.reserve(names_.size());
    for (std::size_t value = 0; value < names_.size(); ++value) {
        if (value == 256) continue;  // no position stores it
        const std::optional<std::string>& name = names_[value];
        list.push_back(name ? *name : std::to_string(value));
    }
    return list;
}

}  // namespace kestrivo::rom
