// kestrivo-cli show: what each ROM says about itself and its starters.
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <tuple>
#include <variant>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/random_starters.h"
#include "cli/rom_names.h"
#include "rom/edits/changes.h"
#include "rom/files/file.h"
#include "rom/games/header.h"
#include "rom/games/identity.h"
#include "rom/species/species_names.h"
#include "rom/text/messages.h"
#include "rom/text/names.h"

namespace kestrivo::cli {

using rom::name_of_value;

namespace {

// Text read from a ROM for a terminal: a control character in a title could clear the screen or
// start a line that a script takes for a field of its own, so each is written as an escape (and
// the backslash too, so that the escapes stay unambiguous). The zero bytes of a title's padding
// are dropped.
std::string terminal_text(std::string_view text) {
    std::string shown;
    auto escape = [&](std::string_view prefix, unsigned code) {
        constexpr std::string_view digits = "0123456789ABCDEF";
        shown.append(prefix).append({digits[code >> 4], digits[code & 0xF]});
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F in UTF-8.
        const auto next = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0U;
        if (byte == 0) continue;
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            escape("\\x", byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape("\\u00", next);
            ++k;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

// The same text for JSON, which escapes control characters itself.
std::string json_text(std::string text) {
    std::erase(text, '\0');
    return text;
}

struct Named {
    std::uint16_t value = 0;
    std::optional<std::string> name;
    std::optional<std::string> species_file_name;  // beside the ROM's own name, for JSON
};

struct Opponent {
    Named species;
    unsigned level = 0;
};

// One rival party: its species, or why it is left alone.
struct RivalLine {
    std::string battle;
    std::uint16_t trainer = 0;
    bool may = false;
    std::optional<std::string_view> rival;  // Brendan or May; none where the player names the rival
    unsigned player_slot = 0;
    std::optional<Named> species;
    unsigned level = 0;
    std::optional<std::string> reason;
};

// Three starters drawn at random, or why none were.
struct Draw {
    std::uint32_t seed = 0;
    std::optional<std::array<Named, rom::starter_count>> starters;
    std::optional<NoDraw> refusal;
};

struct RomReport {
    std::filesystem::path path;
    std::optional<rom::Identity> identity;
    std::optional<std::array<Named, rom::starter_count>> starters;
    std::optional<unsigned> level;
    // The item the starter holds, named as the ROM's item table names it (none for item 0).
    std::optional<std::pair<std::uint16_t, std::optional<std::string>>> item;
    std::optional<Opponent> opponent;
    std::optional<std::vector<RivalLine>> rival;  // none where the trainers were not found
    // Professor Oak's words at each ball, in FireRed and LeafGreen; none for a ball whose words
    // were not found or hold codes the text cannot say.
    std::optional<std::array<std::optional<std::string>, rom::starter_count>> oak;
    std::optional<Draw> draw;                      // with --random
    std::optional<std::string> error;
};

// Identifies the ROM and reads its places through one read-only handle, so that what is shown
// belongs to one file even if another takes its place meanwhile.
// With `both`, a species named from the ROM is also given its name in the species file.
RomReport examine(const std::filesystem::path& path, SpeciesNames& species, bool both,
                  const std::optional<RandomRequest>& random, std::ostream& err) {
    RomReport report{path, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    auto fail = [&](std::string_view reason) {
        report.error = reason;
        return report;
    };
    rom::Result<rom::File> file = rom::File::open(path, rom::OpenMode::read_only);
    if (!file) return fail(rom::german_reason(file.failure()));
    const rom::Result<rom::Identity> identity = rom::identify(*file);
    if (!identity) return fail(rom::german_reason(identity.failure()));
    report.identity = *identity;
    if (!rom::starter_offsets(identity->places)) {
        return fail(rom::german_reason(rom::no_table(identity->places)));
    }
    const rom::Result<rom::StarterValues> values = rom::read_values(*file, identity->places);
    if (!values) return fail(rom::german_reason(values.failure()));
    std::optional<std::variant<rom::Starters, NoDraw>> drawn;
    if (random) drawn = draw_from(*file, *identity, *random);
    // Read only: a failing close loses nothing.
    (void)file->close();

    RomNames names(identity->names, species);
    auto named = [&](std::uint16_t value) {
        return Named{value, names.name(value, err),
                     both ? names.species_file_name(value, err) : std::nullopt};
    };
    if (drawn) {
        Draw& draw = report.draw.emplace();
        draw.seed = random->seed;
        if (const auto* starters = std::get_if<rom::Starters>(&*drawn)) {
            draw.starters.emplace();
            for (std::size_t slot = 0; slot < rom::starter_count; ++slot) {
                (*draw.starters)[slot] = named((*starters)[slot]);
            }
        } else {
            draw.refusal = std::get<NoDraw>(*drawn);
        }
    }
    std::array<Named, rom::starter_count> starters;
    for (std::size_t slot = 0; slot < rom::starter_count; ++slot) {
        starters[slot] = named(values->starters[slot]);
    }
    report.starters = starters;
    if (values->level) report.level = *values->level;
    if (values->item) {
        const std::uint16_t item = *values->item;
        std::optional<std::string> name;
        if (item != 0 && identity->items && item < identity->items->size()) {
            name = (*identity->items)[item].name;
        }
        report.item.emplace(item, name);
    }
    if (values->opponent && values->opponent_level) {
        report.opponent = Opponent{named(*values->opponent), *values->opponent_level};
    }
    if (identity->places.trainer_table && identity->places.evolution_table) {
        std::vector<RivalLine>& lines = report.rival.emplace();
        const std::span<const rom::RivalBattle> battles =
            rom::game_of(identity->header.game_code)->battles;
        for (const rom::RivalPlace& place : identity->rival.places) {
            lines.push_back({std::string(place.battle),
                             place.trainer,
                             place.may,
                             std::nullopt,
                             place.player_slot,
                             named(place.species),
                             place.level,
                             {}});
        }
        for (const rom::RivalLeftAlone& party : identity->rival.left_alone) {
            lines.push_back({std::string(party.battle),
                             party.trainer,
                             party.may,
                             std::nullopt,
                             party.player_slot,
                             {},
                             0,
                             std::string(rom::german_reason(party.why))});
        }
        // In the game's order of battles, Brendan before May, the player's slots in order.
        auto order = [&](const RivalLine& line) {
            const auto battle = std::find_if(battles.begin(), battles.end(),
                                             [&](const auto& b) { return b.name == line.battle; });
            return std::tuple(battle - battles.begin(), line.may, line.player_slot);
        };
        std::stable_sort(lines.begin(), lines.end(), [&](const RivalLine& a, const RivalLine& b) {
            return order(a) < order(b);
        });
        const rom::Game& game = *rom::game_of(identity->header.game_code);
        for (RivalLine& line : lines) line.rival = rom::rival_name(game, line.may);
    }
    if (identity->places.starters_in_scripts) {
        auto& texts = report.oak.emplace();
        if (identity->oak_messages) {
            const rom::Charset charset = rom::charset_of(identity->header.game_code);
            for (std::size_t ball = 0; ball < texts.size(); ++ball) {
                const std::optional<rom::OakMessage>& message = (*identity->oak_messages)[ball];
                if (!message) continue;
                const std::span<const std::uint8_t> bytes = message->bytes;
                texts[ball] = rom::message_text(bytes.first(bytes.size() - 1), charset);
            }
        }
    }
    return report;
}

std::string named_text(const Named& named) {
    std::string text = std::to_string(named.value);
    if (named.name) text.append(" ").append(terminal_text(*named.name));
    return text;
}

void print_block(const RomReport& report, std::ostream& out) {
    out << "Datei:     " << path_text(report.path) << '\n';
    if (report.identity) {
        const rom::Header& header = report.identity->header;
        const rom::Places& places = report.identity->places;
        out << "Titel:     " << terminal_text(rom::header_text(header.title)) << '\n';
        out << "Sprache:   " << terminal_text(rom::language_text(header)) << '\n';
        out << "Version:   " << int{header.version} << '\n';
        if (places.ball_scripts) {
            const std::array<std::uint32_t, 3>& scripts = *places.ball_scripts;
            out << "Skripte:   " << hex(scripts[0]) << ", " << hex(scripts[1]) << ", "
                << hex(scripts[2]) << '\n';
        } else if (places.starters_in_scripts) {
            out << "Skripte:   nicht gefunden\n";
        } else {
            out << "Tabelle:   " << (places.table_offset ? hex(*places.table_offset) : "keine")
                << '\n';
        }
    }
    if (report.starters) {
        for (std::size_t slot = 0; slot < rom::starter_count; ++slot) {
            out << "Starter " << slot + 1 << ": " << named_text((*report.starters)[slot]) << '\n';
        }
        out << "Level:     " << (report.level ? std::to_string(*report.level) : "keins") << '\n';
        out << "Item:      ";
        if (!report.item) {
            out << "nicht gefunden";
        } else if (report.item->first == 0) {
            out << "keins";
        } else {
            out << report.item->first;
            if (report.item->second) out << ' ' << terminal_text(*report.item->second);
        }
        out << '\n';
        // Without an opponent, why: the game has no wild first battle, or it was not found.
        out << "Erster Gegner: ";
        if (report.opponent) {
            out << named_text(report.opponent->species) << ", Level " << report.opponent->level;
        } else if (report.identity) {
            out << rom::german_reason(rom::no_first_battle(report.identity->header));
        }
        out << '\n';
        if (!report.rival) out << "Rivale: nicht gefunden\n";
        for (const RivalLine& line : report.rival.value_or(std::vector<RivalLine>{})) {
            out << "Rivale " << line.battle << ": ";
            if (line.species) {
                out << named_text(*line.species) << ", Level " << line.level << ", ";
            }
            out << rival_party_text(line.rival, line.trainer, line.player_slot);
            if (line.reason) out << "; bleibt, wie es ist: " << *line.reason;
            out << '\n';
        }
        // The words as the games' sources write them, with their escapes (\n, \p, {PLAYER}):
        // made from the game's characters alone, they hold no control character, and
        // terminal_text would double the escapes' backslashes.
        for (std::size_t ball = 0; report.oak && ball < report.oak->size(); ++ball) {
            out << "Eich, Ball " << ball + 1 << ": "
                << (*report.oak)[ball].value_or("nicht gefunden") << '\n';
        }
    }
    if (report.draw) {
        out << "Zufällig:  Startwert " << report.draw->seed << ": ";
        if (report.draw->starters) {
            const auto& starters = *report.draw->starters;
            out << named_text(starters[0]) << ", " << named_text(starters[1]) << ", "
                << named_text(starters[2]);
        } else {
            out << "keine; " << report.draw->refusal->message;
        }
        out << '\n';
    }
}

nlohmann::ordered_json json_of(const Named& named) {
    nlohmann::ordered_json entry;
    entry["value"] = named.value;
    entry["name"] = nullptr;
    if (named.name) entry["name"] = *named.name;
    if (named.species_file_name) entry["species_file_name"] = *named.species_file_name;
    return entry;
}

nlohmann::ordered_json json_of(const RomReport& report) {
    nlohmann::ordered_json object;
    object["path"] = path_text(report.path);
    object["title"] = nullptr;
    object["language"] = nullptr;
    object["version"] = nullptr;
    object["table_offset"] = nullptr;
    object["ball_scripts"] = nullptr;
    if (report.identity) {
        const rom::Header& header = report.identity->header;
        object["title"] = json_text(rom::header_text(header.title));
        object["language"] = json_text(rom::language_text(header));
        object["version"] = header.version;
        if (report.identity->places.table_offset) {
            object["table_offset"] = *report.identity->places.table_offset;
        }
        if (report.identity->places.ball_scripts) {
            object["ball_scripts"] = *report.identity->places.ball_scripts;
        }
    }
    object["starters"] = nullptr;
    if (report.starters) {
        object["starters"] = nlohmann::ordered_json::array();
        for (const Named& starter : *report.starters) {
            object["starters"].push_back(json_of(starter));
        }
    }
    object["level"] = nullptr;
    if (report.level) object["level"] = *report.level;
    object["item"] = nullptr;
    if (report.item) {
        nlohmann::ordered_json item;
        item["value"] = report.item->first;
        item["name"] = nullptr;
        if (report.item->second) item["name"] = *report.item->second;
        object["item"] = item;
    }
    object["first_battle"] = nullptr;
    if (report.opponent) {
        nlohmann::ordered_json opponent = json_of(report.opponent->species);
        opponent["level"] = report.opponent->level;
        object["first_battle"] = opponent;
    }
    object["rival"] = nullptr;
    if (report.rival) {
        object["rival"] = nlohmann::ordered_json::array();
        for (const RivalLine& line : *report.rival) {
            nlohmann::ordered_json entry;
            entry["battle"] = line.battle;
            entry["trainer"] = line.trainer;
            // Who and against which of the player's starters, as the text says it.
            entry["trainer_name"] = nullptr;
            if (line.rival) entry["trainer_name"] = *line.rival;
            entry["player_slot"] = line.player_slot + 1;
            entry["value"] = nullptr;
            entry["name"] = nullptr;
            entry["level"] = nullptr;
            if (line.species) {
                entry["value"] = line.species->value;
                if (line.species->name) entry["name"] = *line.species->name;
                if (line.species->species_file_name) {
                    entry["species_file_name"] = *line.species->species_file_name;
                }
                entry["level"] = line.level;
            }
            if (line.reason) entry["reason"] = *line.reason;
            object["rival"].push_back(entry);
        }
    }
    object["oak"] = nullptr;
    if (report.oak) {
        object["oak"] = nlohmann::ordered_json::array();
        for (const std::optional<std::string>& text : *report.oak) {
            object["oak"].push_back(text ? nlohmann::ordered_json(*text)
                                         : nlohmann::ordered_json());
        }
    }
    if (report.draw) {
        nlohmann::ordered_json draw;
        draw["seed"] = report.draw->seed;
        draw["starters"] = nullptr;
        if (report.draw->starters) {
            draw["starters"] = nlohmann::ordered_json::array();
            for (const Named& starter : *report.draw->starters) {
                draw["starters"].push_back(json_of(starter));
            }
        } else {
            draw["refusal"] = report.draw->refusal->message;
        }
        object["random"] = draw;
    }
    if (report.error) object["error"] = *report.error;
    return object;
}

}  // namespace

int show_command(const Options& options, SpeciesNames& species, std::ostream& out,
                 std::ostream& err) {
    if (options.operands.empty()) {
        complain(err, "show braucht mindestens eine ROM.");
        return usage_error;
    }
    // One seed for every ROM of the command, drawn where none is given.
    std::optional<RandomRequest> random;
    if (!random_request(options, random, err)) return usage_error;
    int status = done;
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < options.operands.size(); ++k) {
        const RomReport report =
            examine(argument_path(options.operands[k]), species, options.json, random, err);
        if (report.error) {
            complain_about(err, report.path, *report.error);
            status = rom_unusable;
        }
        if (report.draw && report.draw->refusal) {
            complain_about(err, report.path, report.draw->refusal->message);
            status = std::max(status, report.draw->refusal->status);
        }
        if (options.json) {
            all.push_back(json_of(report));
        } else {
            if (k > 0) out << '\n';
            print_block(report, out);
        }
    }
    if (options.json) {
        out << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    return status;
}

}  // namespace kestrivo::cli
