/*
 * Resolves species texts and values against the ROM's own name list where identify found one, and
 * otherwise against the species file, which is asked for its names through SpeciesNames only when
 * needed. species_value builds on look_up and adds the limit on list positions for names, turning
 * each failed lookup into one German message on err.
 */
#include "cli/rom_names.h"

#include <variant>

#include "rom/games/first_battle.h"
#include "rom/games/starter_table.h"
#include "rom/species/slot_rule.h"

namespace kestrivo::cli {

using rom::SpeciesLookup;

RomNames::RomNames(const std::optional<rom::SpeciesNames>& rom_names, SpeciesNames& species_file)
    : species_file_(species_file) {
    // The ROM's list is copied once here; whether it is present decides every later choice between
    // the two sources.
    if (rom_names) rom_list_ = rom_names->list();
}

std::optional<std::string> RomNames::name(std::uint16_t value, std::ostream& err) {
    return rom::name_of_value(rom_list_ ? *rom_list_ : species_file_.names(err), value);
}

std::optional<std::string> RomNames::species_file_name(std::uint16_t value, std::ostream& err) {
    if (!rom_list_) return std::nullopt;
    return rom::name_of_value(species_file_.names(err), value);
}

SpeciesLookup RomNames::look_up(std::string_view text, std::ostream& err) {
    // Numbers need no list, so neither the ROM's list nor the species file is consulted for them.
    if (rom::is_number(text)) return rom::look_up_species({}, text);
    auto known = [](const SpeciesLookup& found) {
        return !std::holds_alternative<rom::UnknownName>(found);
    };
    std::optional<SpeciesLookup> in_rom;
    if (rom_list_) {
        in_rom = rom::look_up_species(*rom_list_, text);
        if (known(*in_rom)) return *in_rom;
    }
    SpeciesLookup in_file = rom::look_up_species(species_file_.names(err), text);
    // When both lists miss, the ROM's UnknownName is returned, so the closest names suggested come
    // from the list the window shows; the file's miss is returned only where the ROM has no list.
    if (known(in_file) || !in_rom) return in_file;
    return *in_rom;
}

std::optional<std::uint16_t> species_value(RomNames& names, const std::string& text, bool opponent,
                                           std::ostream& err) {
    using rom::is_number;
    SpeciesLookup found = names.look_up(text, err);
    const std::optional<std::size_t> last_position =
        rom::position_of_species(opponent ? rom::max_opponent_species : rom::max_slot_species);
    if (const auto* value = std::get_if<std::uint16_t>(&found)) {
        // A name, not a number, whose position the first battle cannot hold.
        std::optional<std::size_t> position =
            is_number(text) ? std::nullopt : rom::position_of_species(*value);
        if (!position || *position <= *last_position) return *value;
        found = rom::PositionTooHigh{*position};
    }
    if (std::holds_alternative<rom::NumberOutOfRange>(found)) {
        complain(err, "Die Zahl " + text + " liegt nicht zwischen 0 und 65535.");
    } else if (const auto* too_high = std::get_if<rom::PositionTooHigh>(&found)) {
        complain(err, in_quotes(text) + " steht an Platz " + std::to_string(too_high->position) +
                          " der Liste; " + (opponent ? "der erste Gegner" : "die Starter-Tabelle") +
                          " nimmt nur die Plätze bis " + std::to_string(*last_position) +
                          (opponent ? "." : ". Geben Sie den Wert als Zahl an."));
    } else if (const auto* unknown = std::get_if<rom::UnknownName>(&found)) {
        std::string message = "Unbekanntes Pokémon " + in_quotes(text) + ".";
        if (!unknown->closest.empty()) {
            message += " Meinten Sie ";
            for (std::size_t k = 0; k < unknown->closest.size(); ++k) {
                if (k > 0) message += k + 1 == unknown->closest.size() ? " oder " : ", ";
                message += unknown->closest[k];
            }
            message += "?";
        }
        complain(err, message);
    }
    return std::nullopt;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // equivalent reports an error when either path does not exist, so an output that is not yet
    // created never counts as the ROM.
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace kestrivo::cli
