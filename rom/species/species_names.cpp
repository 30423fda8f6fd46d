/*
 * Matches text a user types against the species names list. look_up_species reads a text of digits
 * as a species value. Any other text is folded to lower case and compared with each folded name,
 * and the first match's list position becomes a value. With no match it offers up to three closest
 * names by edit distance in characters. folded lowers the ASCII capitals and those Latin-1
 * capitals that UTF-8 writes as C3 followed by one byte.
 */
#include "rom/species/species_names.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "rom/games/starter_table.h"
#include "rom/species/slot_rule.h"

namespace kestrivo::rom {

namespace {

constexpr std::size_t hint_count = 3;
constexpr std::size_t longest_hinted = 64;  // characters

// A name cut into characters: a UTF-8 lead byte with its continuation bytes.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    const std::vector<std::string_view> x = characters(a);
    const std::vector<std::string_view> y = characters(b);
    // One row of the edit-distance table; before an update, row[j] still holds the previous row's
    // value. "abc" against "abd" gives 1.
    std::vector<std::size_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // Keeps the previous row's j-1 entry, needed for the replacement cost.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t replaced = diagonal + (x[i - 1] == y[j - 1] ? 0 : 1);
            diagonal = row[j];
            // Deleting, inserting or replacing a character, whichever is cheapest.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, replaced});
        }
    }
    return row[y.size()];
}

// The species file's stand-in for a value without a species: question marks only.
bool is_placeholder(std::string_view name) {
    // An empty name also counts.
    return name.find_first_not_of('?') == std::string_view::npos;
}

std::vector<std::string> closest_names(const std::vector<std::string>& names,
                                       std::string_view wanted) {
    const std::string key = folded(wanted);
    // Names are a dozen letters; a far longer text is close to none of them, and its distances
    // would cost time in proportion to its length.
    if (characters(key).size() > longest_hinted) return {};
    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, list position
    ranked.reserve(names.size());
    std::set<std::string_view> seen;  // a name that the list repeats is offered once
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Placeholders are never offered, and a repeated name keeps only its first position.
        if (is_placeholder(names[k]) || !seen.insert(names[k]).second) continue;
        ranked.emplace_back(edit_distance(key, folded(names[k])), k);
    }
    const std::size_t count = std::min(hint_count, ranked.size());
    // Pairs sort by distance, then by position, so ties go to the earlier name.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count),
                      ranked.end());
    std::vector<std::string> closest;
    for (std::size_t k = 0; k < count; ++k) closest.push_back(names[ranked[k].second]);
    return closest;
}

}  // namespace

std::string folded(std::string_view name) {
    std::string out(name);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte >= 'A' && byte <= 'Z') {
            out[i] = static_cast<char>(byte + 0x20);
        } else if (byte == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small letters are 0x20 further on.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // C3 97 is the multiplication sign, which has no small letter; C3 89 (É) becomes C3 A9
            // (é).
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                out[i + 1] = static_cast<char>(next + 0x20);
            // Skips the byte just handled.
            ++i;
        }
    }
    return out;
}

std::optional<std::string> name_of_value(const std::vector<std::string>& names,
                                         std::uint16_t value) {
    const std::optional<std::size_t> position = rom::position_of_species(value);
    // Value 256, a value above 511, or a position past the list all give none.
    if (!position || *position >= names.size()) return std::nullopt;
    return names[*position];
}

bool is_number(std::string_view text) {
    // A lone "-" is no number.
    if (text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

SpeciesLookup look_up_species(const std::vector<std::string>& names, std::string_view text) {
    if (is_number(text)) {
        // Any negative number, such as "-5", is out of range.
        if (text.starts_with('-')) return NumberOutOfRange{};
        std::uint32_t value = 0;
        for (char c : text) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            // Checked at each digit so a long text cannot overflow: "70000" fails at its fifth
            // digit.
            if (value > UINT16_MAX) return NumberOutOfRange{};
        }
        // Leading zeros are accepted here: "007" is value 7.
        return static_cast<std::uint16_t>(value);
    }
    const std::string key = folded(text);
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (folded(names[k]) != key) continue;
        // Only the first match counts; one whose position is past 510 gives no value.
        if (std::optional<std::uint16_t> value = rom::species_of_position(k)) return *value;
        return PositionTooHigh{k};
    }
    // The raw text is passed on; closest_names folds it itself.
    return UnknownName{closest_names(names, text)};
}

}  // namespace kestrivo::rom
