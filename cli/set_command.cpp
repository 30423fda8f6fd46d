// kestrivo-cli set: three starters, and their level, into a ROM or into a patch.
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <variant>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/random_starters.h"
#include "cli/rom_names.h"
#include "rom/edits/changes.h"
#include "rom/edits/patch.h"
#include "rom/games/first_battle.h"
#include "rom/games/identity.h"
#include "rom/games/starter_table.h"
#include "rom/species/species_names.h"

namespace kestrivo::cli {

using rom::bps_patch;
using rom::BpsSource;
using rom::ByteChanges;
using rom::ips_end_marker;
using rom::ips_offset_limit;
using rom::ips_patch;
using rom::patch_format;
using rom::PatchFormat;
using rom::read_bps_source;

namespace {

struct PatchPlan {
    std::optional<std::filesystem::path> file;  // none: the standard output
    PatchFormat format;
};

// The species values, or the usage error that the arguments make; the text at `opponent` (none
// past the end) is the first battle's, whose code holds fewer list positions than the table.
std::optional<std::vector<std::uint16_t>> species_values(const std::vector<std::string>& texts,
                                                         std::size_t opponent, RomNames& names,
                                                         std::ostream& err) {
    std::vector<std::uint16_t> values(texts.size());
    bool all_known = true;
    for (std::size_t slot = 0; slot < texts.size(); ++slot) {
        const std::optional<std::uint16_t> value =
            species_value(names, texts[slot], slot == opponent, err);
        if (value) values[slot] = *value;
        all_known = all_known && value;
    }
    if (!all_known) return std::nullopt;
    return values;
}

// Where a failure leaves the ROM, said after the reason; and the exit status for it.
int report_rom_failure(std::ostream& err, const std::filesystem::path& rom, rom::Failure failure) {
    std::string message(rom::german_reason(failure));
    const std::string_view outcome = rom::german_outcome(failure);
    if (!outcome.empty()) message.append(" ").append(outcome);
    complain_about(err, rom, message);
    switch (failure) {
        // The ROM was not read, or lacks what was asked for: nothing was tried.
        case rom::Failure::open_failed:
        case rom::Failure::read_failed:
        case rom::Failure::not_a_rom:
        case rom::Failure::no_table_offset:
        case rom::Failure::table_not_named:
        case rom::Failure::no_ball_scripts:
        case rom::Failure::no_level_offset:
        case rom::Failure::no_first_battle:
        case rom::Failure::no_wild_first_battle:
        case rom::Failure::no_item_place:
            return rom_unusable;
        // What --item asked for is no item this ROM's starter can hold.
        case rom::Failure::item_out_of_range:
        case rom::Failure::key_item:
            return usage_error;
        default:
            return write_failed;
    }
}

std::string_view place_name(rom::PlaceKind kind) {
    switch (kind) {
        case rom::PlaceKind::starters: return "die Starter-Tabelle";
        case rom::PlaceKind::ball_script: return "das Skript eines Pokéballs";
        case rom::PlaceKind::level: return "das Level";
        case rom::PlaceKind::opponent: return "den ersten Gegner";
        case rom::PlaceKind::opponent_level: return "das Level des ersten Gegners";
        case rom::PlaceKind::rival: return "ein Team des Rivalen";
        case rom::PlaceKind::item:
            return "das Item des Starters";
        case rom::PlaceKind::message:
            return "einen Text Professor Eichs";
    }
    return "eine Stelle";
}

// What IPS cannot say, as "die Starter-Tabelle bei 0x... und das Level bei 0x... nicht
// beschreiben"; past a few places, how many and the first few.
std::string places_beyond_ips(const std::vector<rom::Change>& changes) {
    std::vector<const rom::Change*> at_fault;
    for (const rom::Change& change : changes) {
        if (change.offset + change.bytes.size() > ips_offset_limit ||
            change.offset == ips_end_marker) {
            at_fault.push_back(&change);
        }
    }
    // A run that only meets the end marker by joining two changes: name them all.
    if (at_fault.empty()) {
        for (const rom::Change& change : changes) at_fault.push_back(&change);
    }
    constexpr std::size_t named = 3;
    const std::size_t count = std::min(at_fault.size(), named);
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) text += k + 1 == count ? " und " : ", ";
        text.append(place_name(at_fault[k]->kind)).append(" bei ").append(hex(at_fault[k]->offset));
    }
    if (at_fault.size() <= named) return text + " nicht beschreiben";
    return std::to_string(at_fault.size()) + " Stellen nicht beschreiben, darunter " + text;
}

// Makes the patch from the handle that identified the ROM, so that the ROM identified is the ROM
// read for the CRCs; the ROM itself is only read.
int write_patch(rom::File& file, const std::filesystem::path& rom, const PatchPlan& plan,
                const std::vector<rom::Change>& changes, std::ostream& out, std::ostream& err) {
    const ByteChanges bytes = rom::byte_changes(changes);
    std::vector<std::uint8_t> patch;
    if (plan.format == PatchFormat::bps) {
        const rom::Result<BpsSource> source = read_bps_source(file, bytes);
        if (!source) return report_rom_failure(err, rom, source.failure());
        patch = bps_patch(*source, bytes);
    } else if (std::optional<std::vector<std::uint8_t>> ips = ips_patch(bytes)) {
        patch = std::move(*ips);
    } else {
        complain_about(err, rom,
                       "Ein IPS-Patch kann " + places_beyond_ips(changes) +
                           ": IPS reicht nur bis 16 MiB und liest einen "
                           "Eintrag bei 0x454F46 als Ende. Nehmen Sie einen BPS-Patch "
                           "(Dateiname auf .bps oder --patch-format bps).");
        return usage_error;
    }
    // Read only: a failing close loses nothing.
    (void)file.close();
    return write_output(plan.file, patch, "Der Patch wurde nicht geschrieben.", out, err);
}

// The item that --item names: its number, or its name in the ROM's item table without regard
// to case; none, said on err, where the ROM has no item of that name or no table to look in.
struct ItemChoice {
    std::optional<std::uint16_t> item;
    int status = done;
};
ItemChoice item_value(const std::string& text, const rom::Identity& identity,
                      const std::filesystem::path& rom, std::ostream& err) {
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
        if (text.size() <= 5 && std::stoul(text) <= 0xFFFF) {
            return {static_cast<std::uint16_t>(std::stoul(text)), done};
        }
        complain_about(err, rom,
                       "--item " + in_quotes(text) + ": " +
                           std::string(rom::german_reason(rom::Failure::item_out_of_range)));
        return {std::nullopt, usage_error};
    }
    if (!identity.items) {
        complain_about(err, rom,
                       "--item " + in_quotes(text) +
                           ": Die Item-Tabelle dieser ROM wurde nicht gefunden; nennen Sie das "
                           "Item mit seiner Nummer.");
        return {std::nullopt, rom_unusable};
    }
    const std::string wanted = rom::folded(text);
    for (std::size_t k = 1; k < identity.items->size(); ++k) {
        const std::optional<std::string>& name = (*identity.items)[k].name;
        if (name && rom::folded(*name) == wanted) return {static_cast<std::uint16_t>(k), done};
    }
    complain_about(err, rom,
                   "--item " + in_quotes(text) + ": Ein Item dieses Namens kennt diese ROM nicht.");
    return {std::nullopt, usage_error};
}

// Says which of the rival's parties do not follow the new starters, and why: the help promises
// that the rival follows.
void report_rival_left_alone(std::ostream& err, const std::filesystem::path& rom,
                             const rom::Identity& identity) {
    if (!identity.places.trainer_table || !identity.places.evolution_table) {
        complain_about(err, rom,
                       "Die Teams des Rivalen wurden in dieser ROM nicht gefunden; sie bleiben, "
                       "wie sie sind.");
        return;
    }
    const rom::Game* game = rom::game_of(identity.header.game_code);
    for (const rom::RivalLeftAlone& party : identity.rival.left_alone) {
        const std::optional<std::string_view> name =
            game != nullptr ? rom::rival_name(*game, party.may) : std::nullopt;
        complain_about(err, rom,
                       "Das Team des Rivalen (" + std::string(party.battle) + ", " +
                           rival_party_text(name, party.trainer, party.player_slot) +
                           ") bleibt, wie es ist: " + std::string(rom::german_reason(party.why)));
    }
}

// Says which balls' words Professor Oak keeps, and why: the help promises that he names the new
// starters. The balls are counted from 1, as show counts them.
void report_messages_left(std::ostream& err, const std::filesystem::path& rom,
                          const std::vector<rom::MessageLeft>& left) {
    for (const rom::MessageLeft& message : left) {
        complain_about(
            err, rom,
            "Professor Eichs Worte zu Ball " + std::to_string(message.ball + 1) +
                " bleiben, wie sie sind: " + std::string(rom::german_reason(message.problem)));
    }
}

// Identifies the ROM, takes the species by the names it goes by (the text at `opponent` the
// first battle's), makes its changes and writes them, or the patch, all through one handle: the
// ROM searched is the ROM written.
// With a random request the species texts hold only the opponent's, and the three starters are
// drawn from the ROM's species data.
int set_starters(const std::filesystem::path& rom, const std::optional<PatchPlan>& patch,
                 const std::vector<std::string>& species_texts, std::size_t opponent,
                 const std::optional<RandomRequest>& random, rom::StarterValues chosen,
                 const std::optional<std::string>& item, rom::Following following,
                 SpeciesNames& species, std::ostream& out, std::ostream& err) {
    rom::Result<rom::File> file = patch ? rom::File::open(rom, rom::OpenMode::read_only)
                                        : rom::open_for_writing(rom);
    if (!file) return report_rom_failure(err, rom, file.failure());
    const rom::Result<rom::Identity> identity = rom::identify(*file);
    if (!identity) return report_rom_failure(err, rom, identity.failure());

    RomNames names(identity->names, species);
    const std::optional<std::vector<std::uint16_t>> values =
        species_values(species_texts, opponent, names, err);
    if (!values) return usage_error;
    if (random) {
        std::variant<rom::Starters, NoDraw> drawn = draw_from(*file, *identity, *random);
        if (const auto* no = std::get_if<NoDraw>(&drawn)) {
            complain_about(err, rom, no->message);
            return no->status;
        }
        chosen.starters = std::get<rom::Starters>(drawn);
    } else {
        std::copy_n(values->begin(), rom::starter_count, chosen.starters.begin());
    }
    if (opponent < values->size()) {
        chosen.opponent = (*values)[opponent];
        if (*chosen.opponent > rom::max_opponent_species) {
            complain(err, rom::german_reason(rom::Failure::species_out_of_range));
            return usage_error;
        }
    }

    if (item) {
        const ItemChoice choice = item_value(*item, *identity, rom, err);
        if (!choice.item) return choice.status;
        chosen.item = choice.item;
    }

    const rom::Result<rom::ChangeList> list =
        rom::make_following_changes(*file, *identity, chosen, following);
    if (!list && item &&
        (list.failure() == rom::Failure::item_out_of_range ||
         list.failure() == rom::Failure::key_item)) {
        complain_about(err, rom,
                       "--item " + in_quotes(*item) + ": " +
                           std::string(rom::german_reason(list.failure())) + " " +
                           std::string(rom::german_outcome(list.failure())));
        return usage_error;
    }
    if (!list) return report_rom_failure(err, rom, list.failure());
    // The draw, so that the same seed can draw it again; said once it will be written.
    if (random) complain_about(err, rom, drawn_text(chosen.starters, random->seed, names, err));

    if (patch) {
        const int status = write_patch(*file, rom, *patch, list->changes, out, err);
        if (status != done) return status;
        if (following.rival) report_rival_left_alone(err, rom, *identity);
        report_messages_left(err, rom, list->messages_left);
        return status;
    }
    rom::Status written = rom::write_list(*file, *list);
    if (written) written = file->close();
    if (!written) return report_rom_failure(err, rom, written.failure());
    if (following.rival) report_rival_left_alone(err, rom, *identity);
    report_messages_left(err, rom, list->messages_left);
    return done;
}

// Where the patch goes and in which format: --patch-format's, else the one that the name ends in;
// none, said on err, where neither says one or the two disagree.
std::optional<PatchPlan> patch_plan(const Options& options, const std::filesystem::path& rom,
                                    std::ostream& err) {
    const bool to_output = *options.patch == standard_output;
    const std::filesystem::path file = argument_path(*options.patch);
    const std::optional<PatchFormat> named = to_output ? std::nullopt : patch_format(file);
    std::optional<PatchFormat> format = named;
    if (options.patch_format) {
        format = rom::patch_format_named(*options.patch_format);
        if (!format) {
            complain(err, "--patch-format " + in_quotes(*options.patch_format) +
                              ": Das Format ist ips oder bps.");
            return std::nullopt;
        }
        if (named && named != format) {
            complain(err, "--patch-format " + in_quotes(*options.patch_format) +
                              " widerspricht dem Dateinamen " + in_quotes(*options.patch) + ".");
            return std::nullopt;
        }
    }
    if (!format) {
        complain(err, to_output ? "Ein Patch auf die Standardausgabe braucht --patch-format ips "
                                  "oder --patch-format bps."
                                : "Der Patch braucht einen Dateinamen auf .ips oder .bps, oder "
                                  "--patch-format ips oder bps.");
        return std::nullopt;
    }
    if (to_output) return PatchPlan{std::nullopt, *format};
    if (same_file(rom, file)) {
        complain(err, "Der Patch darf die ROM nicht überschreiben.");
        return std::nullopt;
    }
    return PatchPlan{file, *format};
}

}  // namespace

int set_command(const Options& options, SpeciesNames& species, std::ostream& out,
                std::ostream& err) {
    std::optional<RandomRequest> random;
    if (!random_request(options, random, err)) return usage_error;
    if (random && options.operands.size() != 1) {
        complain(err, "set --random braucht eine ROM und keine Pokémon: es zieht die drei selbst.");
        return usage_error;
    }
    if (!random && options.operands.size() != 1 + rom::starter_count) {
        complain(err,
                 "set braucht eine ROM und genau drei Pokémon, in der Reihenfolge der Plätze.");
        return usage_error;
    }
    const std::filesystem::path rom = argument_path(options.operands[0]);
    std::optional<PatchPlan> patch;
    if (options.patch) {
        patch = patch_plan(options, rom, err);
        if (!patch) return usage_error;
    } else if (options.patch_format) {
        complain(err, "--patch-format gilt nur zusammen mit --patch.");
        return usage_error;
    }
    std::vector<std::string> names(options.operands.begin() + 1, options.operands.end());
    if (options.opponent) names.push_back(*options.opponent);
    const std::size_t opponent_at = options.opponent ? names.size() - 1 : names.size();

    rom::StarterValues chosen;
    for (const auto& [option, text, level] :
         {std::tuple{"--level", &options.level, &chosen.level},
          std::tuple{"--opponent-level", &options.opponent_level, &chosen.opponent_level}}) {
        if (!*text) continue;
        *level = rom::parse_level(**text);
        if (!*level) {
            complain(err, std::string(option) + " " + in_quotes(**text) + ": " +
                              std::string(rom::german_reason(rom::Failure::level_out_of_range)));
            return usage_error;
        }
    }
    return set_starters(rom, patch, names, opponent_at, random, chosen, options.item,
                        rom::Following{!options.keep_rival, !options.keep_texts}, species, out,
                        err);
}

}  // namespace kestrivo::cli
