/*
 * Converts between species values, species-list positions and the decimal texts of a slot's two
 * bytes. byte_text and parse_byte_text turn a byte into its one canonical decimal text and back.
 * species_of_position and position_of_species skip value 256 in both directions.
 * texts_from_position splits a position into low-byte and high-byte texts. position_from_texts
 * reverses that split, and also accepts a negative or fractional low text, which it rounds.
 */
#include "rom/species/slot_rule.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kestrivo::rom {

std::string byte_text(std::uint8_t byte) { return std::to_string(byte); }

std::optional<std::uint8_t> parse_byte_text(std::string_view text) {
    // At most three characters keeps the value below 1000, so the sum cannot overflow; "256" to
    // "999" fail the range check below.
    if (text.empty() || text.size() > 3) return std::nullopt;
    // Refuses "007" but keeps "0".
    if (text.size() > 1 && text.front() == '0') return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

namespace {

// A plain decimal number, optionally negative and with a fraction; nothing else.
std::optional<double> decimal_number(std::string_view text) {
    // The index where the digits begin, after one optional minus; "-" alone has no digits and is
    // refused.
    std::size_t digits = text.starts_with('-') ? 1 : 0;
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits, points = 0; i < text.size(); ++i) {
        // Only the first point is skipped; a second one makes ++points 2 and fails the digit test,
        // as does a minus after the start.
        if (text[i] == '.' && ++points == 1) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    double value = 0;
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library reads no double with from_chars; strtod reads the same
    // digits there, where the locale is always "C".
    const std::string digits_only(text);
    char* end = nullptr;
    value = std::strtod(digits_only.c_str(), &end);
    if (end != digits_only.c_str() + digits_only.size()) return std::nullopt;
#else
    // The whole text must be consumed, and from_chars does not depend on the locale.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
#endif
    return value;
}

// Nearest whole number, halves to the even one, as the positions were always converted.
std::optional<std::int16_t> to_position(double value) {
    double whole = std::nearbyint(value);
    // The negated test also refuses an infinite value, which strtod gives for a number too long to
    // fit.
    if (!(whole >= INT16_MIN && whole <= INT16_MAX)) return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

}  // namespace

std::optional<std::uint16_t> species_of_position(std::size_t position) {
    if (position <= 255) return static_cast<std::uint16_t>(position);
    // Position 256 gives value 257 and position 510 gives 511; 256 itself is never produced.
    if (position < max_slot_species) return static_cast<std::uint16_t>(position + 1);
    return std::nullopt;
}

std::optional<std::size_t> position_of_species(std::uint16_t species) {
    if (species <= 255) return species;
    // Value 257 gives position 256.
    if (species == 256 || species > max_slot_species) return std::nullopt;
    return species - 1u;
}

SlotTexts texts_from_position(std::int16_t position) {
    // Position 300 gives {"45", "1"} and 256 gives {"1", "1"}; -1 gives {"-1", "0"}.
    if (position > 255) return {std::to_string(position - 255), "1"};
    return {std::to_string(position), "0"};
}

std::optional<std::int16_t> position_from_texts(std::string_view low, std::string_view high) {
    if (high != "1" && high != "0") return std::nullopt;
    std::optional<double> number = decimal_number(low);
    if (!number) return std::nullopt;
    // Low "45" with high "1" gives 300; low "45.5" with high "0" rounds to the even 46.
    return to_position(high == "1" ? *number + 255 : *number);
}

}  // namespace kestrivo::rom
