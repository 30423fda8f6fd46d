#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrivo::rom {

// Lower case for comparing names: ASCII and the Latin-1 capitals (À to Þ, without ×) in UTF-8;
// every other byte stays as it is.
std::string folded(std::string_view name);

// The name at a species value's list position; none for a value without one (256, above 511).
std::optional<std::string> name_of_value(const std::vector<std::string>& names,
                                         std::uint16_t value);

// What a SPECIES argument stands for.
struct UnknownName {
    std::vector<std::string> closest;  // the nearest names by edit distance, nearest first
};
struct PositionTooHigh {
    std::size_t position;  // a name whose list position gives no slot bytes
};
struct NumberOutOfRange {};
using SpeciesLookup = std::variant<std::uint16_t, UnknownName, PositionTooHigh, NumberOutOfRange>;

// Digits only, or digits after a minus, stand for a species value, which must lie from 0 to
// 65535; any other text is a name, compared without regard to case, and the first of equal
// names counts.
SpeciesLookup look_up_species(const std::vector<std::string>& names, std::string_view text);

// Whether the text is written as a number, digits maybe after a minus; it needs no species file.
bool is_number(std::string_view text);

}  // namespace kestrivo::rom
