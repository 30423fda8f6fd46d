/*
 * Turns the --random family of options into a RandomRequest, and that request into three drawn
 * starters. random_request runs first, on the options alone: it checks that rule options come only
 * with --random, maps rule words through the two word tables and fixes the seed. draw_from runs
 * later with the opened ROM, resolving --type against the ROM's own type names before it hands the
 * rules, the seed and the game to rom::draw_starters. drawn_text then reports the result with its
 * seed, so that the same draw can be repeated.
 */
#include "cli/random_starters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "rom/games/places.h"
#include "rom/species/species_data.h"

namespace kestrivo::cli {

namespace {

// The option words and the rules they select; the table's order is also the order in which
// word_list names them in the error message.
constexpr std::array forms{
    std::pair{std::string_view("all"), rom::SpeciesRule::all},
    std::pair{std::string_view("first"), rom::SpeciesRule::first_forms},
    std::pair{std::string_view("evolving"), rom::SpeciesRule::evolving},
    std::pair{std::string_view("three"), rom::SpeciesRule::three_forms},
};
constexpr std::array types{
    std::pair{std::string_view("any"), rom::TypeRule::any},
    std::pair{std::string_view("fire-water-grass"), rom::TypeRule::fire_water_grass},
    std::pair{std::string_view("circle"), rom::TypeRule::circle},
    std::pair{std::string_view("different"), rom::TypeRule::different},
    std::pair{std::string_view("same"), rom::TypeRule::same},
};

template <typename Rule, std::size_t n>
std::optional<Rule> rule_named(const std::array<std::pair<std::string_view, Rule>, n>& words,
                               std::string_view text) {
    for (const auto& [word, rule] : words) {
        if (word == text) return rule;
    }
    return std::nullopt;
}

// Joins the words with commas and a final "oder": the types table gives "any, fire-water-grass,
// circle, different oder same".
template <typename Rule, std::size_t n>
std::string word_list(const std::array<std::pair<std::string_view, Rule>, n>& words) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) text += k + 1 == n ? " oder " : ", ";
        text += words[k].first;
    }
    return text;
}

// The rule that an option's word names into `rule`; false, said on err, for a word it does not
// know. Without the option the rule stays.
template <typename Rule, std::size_t n>
bool take_rule(std::string_view option, const std::optional<std::string>& text,
               const std::array<std::pair<std::string_view, Rule>, n>& words, Rule& rule,
               std::ostream& err) {
    if (!text) return true;
    const std::optional<Rule> named = rule_named(words, *text);
    if (!named) {
        complain(err, std::string(option) + " " + in_quotes(*text) + ": Die Regel ist " +
                          word_list(words) + ".");
        return false;
    }
    rule = *named;
    return true;
}

// Digits only, as a user writes a number: no sign, no blanks.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
    // The digit check rejects signs and blanks before from_chars sees the text; overflow is left
    // to from_chars, so "256" as a uint8_t or "4294967296" as a seed gives none.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        })) {
        return std::nullopt;
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Upper-case ASCII letters, as the games write their type names, for a comparison without regard
// to case.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The type number that --type names in this ROM.
std::variant<std::uint8_t, NoDraw> type_named(const rom::SpeciesData& data, const std::string& text) {
    // A number wins over a name and is not checked against the type list; a number too large for
    // uint8_t, such as 300, falls through to the name search and ends as an unknown type.
    if (const std::optional<std::uint8_t> number = whole_number<std::uint8_t>(text)) return *number;
    if (!data.type_names) {
        return NoDraw{rom_unusable,
                      "--type " + in_quotes(text) +
                          ": Die Namen der Typen wurden in dieser ROM nicht gefunden; nennen Sie "
                          "den Typ mit seiner Zahl."};
    }
    const std::vector<std::string>& names = *data.type_names;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The type number is the name's index in the ROM's list.
        if (folded(names[k]) == folded(text)) return static_cast<std::uint8_t>(k);
    }
    std::string known;
    for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
    return NoDraw{usage_error,
                  "--type " + in_quotes(text) + ": Diesen Typ kennt die ROM nicht. Ihre Typen: " +
                      known + "."};
}

}  // namespace

bool random_request(const Options& options, std::optional<RandomRequest>& request,
                    std::ostream& err) {
    // Any rule option counts once given, even with its default word, so --forms three without
    // --random is still refused.
    const bool any_rule = options.forms || options.types || options.type || options.seed ||
                          options.legendaries || options.no_dual_types || options.balanced;
    if (!options.random) {
        if (any_rule) {
            complain(err, "Die Regeln --forms, --legendaries, --types, --type, --no-dual-types, "
                          "--balanced und --seed gelten nur mit --random.");
            return false;
        }
        request.reset();
        return true;
    }
    RandomRequest made;
    // As the window and the page start: lines of three, no legendaries.
    made.rules.species = rom::SpeciesRule::three_forms;
    made.rules.no_legendaries = !options.legendaries;
    made.rules.no_dual_types = options.no_dual_types;
    made.rules.balanced = options.balanced;
    // The defaults set above stay where an option is absent, because take_rule leaves the rule
    // untouched then.
    if (!take_rule("--forms", options.forms, forms, made.rules.species, err) ||
        !take_rule("--types", options.types, types, made.rules.types, err)) {
        return false;
    }
    if (options.type) {
        // --type alone forces the same-type rule; together with --types it is accepted only when
        // that option says same.
        if (options.types && made.rules.types != rom::TypeRule::same) {
            complain(err, "--type gilt nur mit --types same.");
            return false;
        }
        made.rules.types = rom::TypeRule::same;
        made.type = options.type;
    }
    if (options.seed) {
        const std::optional<std::uint32_t> seed = whole_number<std::uint32_t>(*options.seed);
        if (!seed) {
            complain(err, "--seed " + in_quotes(*options.seed) +
                              ": Der Startwert ist eine Zahl von 0 bis 4294967295.");
            return false;
        }
        made.seed = *seed;
    } else {
        // Without --seed a single seed is drawn here, so the seed that is reported is the one the
        // draw used.
        made.seed = rom::random_seed();
    }
    request = std::move(made);
    return true;
}

std::variant<rom::Starters, NoDraw> draw_from(rom::File& file, const rom::Identity& identity,
                                              const RandomRequest& request) {
    const rom::Result<rom::SpeciesData> data = rom::read_species_data(file, identity);
    if (!data) return NoDraw{rom_unusable, std::string(rom::german_reason(data.failure()))};
    rom::DrawRules rules = request.rules;
    if (request.type) {
        std::variant<std::uint8_t, NoDraw> type = type_named(*data, *request.type);
        // An unknown or unresolvable type ends the draw before the game is looked up, with the
        // status that type_named chose: rom_unusable where the ROM lacks type names, usage_error
        // for a name it does not know.
        if (auto* no = std::get_if<NoDraw>(&type)) return std::move(*no);
        rules.same_type = std::get<std::uint8_t>(type);
    }
    // The rival's answer to each slot is the game's own.
    const rom::Game* game = rom::game_of(identity.header.game_code);
    // Without a known game the rival's answers cannot be chosen, so the draw is refused as
    // rom_unusable.
    if (game == nullptr) {
        return NoDraw{rom_unusable, std::string(rom::german_reason(rom::no_table(identity.places)))};
    }
    std::variant<rom::Starters, rom::DrawRefusal> drawn =
        rom::draw_starters(*data, rules, request.seed, *game);
    if (auto* refusal = std::get_if<rom::DrawRefusal>(&drawn)) {
        return NoDraw{rom_unusable, std::move(refusal->message)};
    }
    return std::get<rom::Starters>(drawn);
}

std::string drawn_text(const rom::Starters& starters, std::uint32_t seed, RomNames& names,
                       std::ostream& err) {
    std::string text = "Zufällige Starter mit Startwert " + std::to_string(seed) + ":";
    for (std::size_t slot = 0; slot < starters.size(); ++slot) {
        text += slot == 0 ? " " : ", ";
        text += std::to_string(starters[slot]);
        // A value that has no name is shown by its number alone.
        if (const std::optional<std::string> name = names.name(starters[slot], err)) {
            text += " " + *name;
        }
    }
    return text;
}

}  // namespace kestrivo::cli
