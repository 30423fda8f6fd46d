// The page's calls into rom/: one ROM at a time, held as a file in memory, read and written
// through the same File as on the desktop; a file chosen is read beside it and takes its place
// only once it opens. Every call answers with a plain object: what was asked for, or `message`, a
// German sentence that says why not.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "rom/edits/changes.h"
#include "rom/edits/oak_changes.h"
#include "rom/edits/patch.h"
#include "rom/files/memory_file_system.h"
#include "rom/games/first_battle.h"
#include "rom/games/games.h"
#include "rom/games/header.h"
#include "rom/games/identity.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_table.h"
#include "rom/species/draw.h"
#include "rom/species/pictures.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_data.h"
#include "rom/species/species_file.h"
#include "rom/text/names.h"
#include "web/species_data.h"

namespace kestrivo::web {

namespace {

using emscripten::val;

const std::string rom_name = "rom.gba";
const std::string chosen_name = "chosen.gba";
const std::string edited_name = "edited.gba";
const std::string species_name = "pokemon.ini";

// The cartridge bus maps 32 MiB: no Game Boy Advance ROM is larger.
constexpr std::size_t largest_rom = 32 * 1024 * 1024;

// What the page shows of the open ROM, and what a save and a draw start from.
struct Opened {
    rom::Identity identity;
    rom::StarterValues values;
    rom::Result<rom::SpeciesData> species_data;
};
std::optional<Opened> opened;

rom::MemoryFileSystem& files() {
    return rom::memory_files();
}

val failure(std::string_view message) {
    val answer = val::object();
    answer.set("message", std::string(message));
    return answer;
}

val failure(rom::Failure reason) {
    return failure(rom::german_reason(reason));
}

// Header bytes as text, without the zero bytes that pad them.
std::string shown_text(std::string text) {
    std::erase(text, '\0');
    return text;
}

template <class T>
val optional_value(const std::optional<T>& value) {
    return value ? val(*value) : val::null();
}

val bytes_of(std::span<const std::uint8_t> bytes) {
    // A copy: the view into the module's memory would not outlive its next growth.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()))
        .call<val>("slice");
}

// Makes room for a ROM of `size` bytes and gives its address, where the page copies the file's
// bytes; 0 for a file larger than any ROM. The ROM open before stays open, and is saved as before,
// until openRom takes the new one.
std::uintptr_t rom_buffer(double size) {
    files().remove(edited_name);
    std::vector<std::uint8_t>& bytes = files().bytes(chosen_name);
    if (!(size >= 0 && size <= static_cast<double>(largest_rom))) {
        bytes = {};
        return 0;
    }
    // The page overwrites every byte: only the part beyond the last ROM is filled in first.
    bytes.resize(static_cast<std::size_t>(size));
    return reinterpret_cast<std::uintptr_t>(bytes.data());
}

val largest_rom_size() {
    return val(static_cast<double>(largest_rom));
}

val rival_of(const rom::Identity& identity) {
    struct Line {
        std::string_view battle;
        std::uint16_t trainer;
        bool may;
        unsigned player_slot;
        std::optional<std::uint16_t> species;
        unsigned level;
        std::optional<std::string_view> reason;
    };
    std::vector<Line> lines;
    for (const rom::RivalPlace& place : identity.rival.places) {
        lines.push_back({place.battle,
                         place.trainer,
                         place.may,
                         place.player_slot,
                         place.species,
                         place.level,
                         {}});
    }
    for (const rom::RivalLeftAlone& party : identity.rival.left_alone) {
        lines.push_back({party.battle,
                         party.trainer,
                         party.may,
                         party.player_slot,
                         {},
                         0,
                         rom::german_reason(party.why)});
    }
    // In the game's order of battles, Brendan before May, the player's slots in order.
    const rom::Game* game = rom::game_of(identity.header.game_code);
    auto order = [&](const Line& line) {
        std::ptrdiff_t battle = 0;
        if (game) {
            battle = std::find_if(game->battles.begin(), game->battles.end(),
                                  [&](const auto& b) { return b.name == line.battle; }) -
                     game->battles.begin();
        }
        return std::tuple(battle, line.may, line.player_slot);
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const Line& a, const Line& b) { return order(a) < order(b); });
    val out = val::array();
    for (const Line& line : lines) {
        val entry = val::object();
        entry.set("battle", std::string(line.battle));
        entry.set("trainer", line.trainer);
        entry.set("may", line.may);
        // FireRed's rival has no name of his own here, Ruby's and Emerald's two have.
        const std::optional<std::string_view> name =
            game ? rom::rival_name(*game, line.may) : std::nullopt;
        entry.set("rival", name ? val(std::string(*name)) : val::null());
        entry.set("playerSlot", line.player_slot);
        entry.set("species", optional_value(line.species));
        entry.set("level", line.level);
        entry.set("reason", line.reason ? val(std::string(*line.reason)) : val::null());
        out.call<void>("push", entry);
    }
    return out;
}

// The species as the lists show them, in the order of their positions, each with the species
// value that its position stands for (null where none).
val species_entries(const std::vector<std::string>& names) {
    val out = val::array();
    for (std::size_t position = 0; position < names.size(); ++position) {
        val entry = val::object();
        entry.set("name", names[position]);
        entry.set("value", optional_value(rom::species_of_position(position)));
        out.call<void>("push", entry);
    }
    return out;
}

// The names of the species file that the page carries.
val species_list() {
    if (!files().exists(species_name)) {
        files().bytes(species_name).assign(species_data.begin(), species_data.end());
    }
    return species_entries(rom::read_species_list(species_name).names);
}

// The names of the types by their numbers, for the draw's choice of one type: the ROM's own, or
// where its table was not found the numbers, as a refusal names them.
val type_names(const rom::Result<rom::SpeciesData>& data) {
    val out = val::array();
    for (std::size_t type = 0; type < rom::type_count; ++type) {
        const bool named = data && data->type_names && type < data->type_names->size();
        out.call<void>("push", named ? (*data->type_names)[type] : std::to_string(type));
    }
    return out;
}

// Identifies the ROM in the buffer and reads what it holds: the title and language also for a
// ROM whose starters cannot be changed, which then comes with its message. Only a ROM that opens
// replaces the one open; after any message that one stays open as it was.
val open_rom() {
    rom::Result<rom::File> file = rom::File::open(chosen_name, rom::OpenMode::read_only);
    if (!file) return failure(file.failure());
    const rom::Result<rom::Identity> identity = rom::identify(*file);
    if (!identity) return failure(identity.failure());

    val answer = val::object();
    const rom::Header& header = identity->header;
    answer.set("title", shown_text(rom::header_text(header.title)));
    answer.set("language", shown_text(rom::language_text(header)));
    answer.set("version", header.version);
    // The starters lie in a table or, in FireRed and LeafGreen, in the lab's ball scripts.
    if (!rom::starter_offsets(identity->places)) {
        answer.set("message", std::string(rom::german_reason(rom::no_table(identity->places))));
        return answer;
    }
    const rom::Result<rom::StarterValues> values = rom::read_values(*file, identity->places);
    if (!values) return failure(values.failure());
    // Read once here for every draw: a ROM whose tables cannot be read still opens, and only a
    // draw says why not.
    rom::Result<rom::SpeciesData> species_data = rom::read_species_data(*file, *identity);
    (void)file->close();  // read only: a failing close loses nothing

    val starters = val::array();
    for (std::uint16_t species : values->starters) starters.call<void>("push", species);
    answer.set("starters", starters);
    answer.set("level", optional_value(values->level));
    answer.set("item", optional_value(values->item));
    val items = val::array();
    for (const std::string& name : rom::item_list(*identity)) {
        items.call<void>("push", shown_text(name));
    }
    answer.set("items", items);
    answer.set("opponent", values->opponent_level ? optional_value(values->opponent) : val::null());
    answer.set("opponentLevel",
               values->opponent ? optional_value(values->opponent_level) : val::null());
    // Why the first battle cannot be changed: FireRed's and LeafGreen's first battle is the
    // rival's, and a hack may have changed the code of another game's.
    const bool battle = values->opponent && values->opponent_level;
    answer.set(
        "noFirstBattle",
        battle ? val::null() : val(std::string(rom::german_reason(rom::no_first_battle(header)))));
    answer.set("rival", rival_of(*identity));
    answer.set("rivalFollows", !identity->rival.places.empty());
    // Only FireRed and LeafGreen have Professor Oak's words at the balls; where a hack's are not
    // found, a save says so.
    answer.set("oakWords", identity->places.starters_in_scripts);
    // The ROM's own names where its name table was found, else the species file's.
    answer.set("species",
               identity->names ? species_entries(identity->names->list()) : species_list());
    answer.set("typeNames", type_names(species_data));
    // Swapped, not moved: the next file chosen reuses the room, unfilled where it fits.
    std::swap(files().bytes(rom_name), files().bytes(chosen_name));
    opened = Opened{*identity, *values, std::move(species_data)};
    return answer;
}

// The picture of a species of the open ROM: `rgba`, 64×64 pixels of R, G, B, A, rows from the
// top; null where the ROM has none for it or none was found.
val picture(double species) {
    if (!opened || !(species >= 0 && species <= UINT16_MAX)) return val::null();
    const rom::Result<std::optional<rom::Picture>> read =
        rom::read_picture(rom_name, opened->identity.places, static_cast<std::uint16_t>(species));
    if (!read || !*read) return val::null();
    val answer = val::object();
    answer.set("rgba", bytes_of((*read)->rgba));
    return answer;
}

// The bytes of the ROM with the changes made, through a copy of it: the ROM as opened stays as
// it was for the next choice, as the file on the user's disk does.
rom::Result<std::vector<std::uint8_t>> edited_rom(const std::vector<rom::Change>& changes) {
    // The room of the file chosen last goes to the copy: the memory the module starts with holds
    // two files of 32 MiB, not three.
    files().remove(chosen_name);
    files().remove(edited_name);
    files().bytes(edited_name) = files().bytes(rom_name);
    std::optional<std::vector<std::uint8_t>> edited;
    {
        rom::Result<rom::File> file = rom::open_for_writing(edited_name);
        if (!file) return file.failure();
        rom::Status written = rom::write_changes(*file, changes);
        if (written) written = file->close();
        if (!written) return written.failure();
    }
    std::vector<std::uint8_t> bytes = std::move(files().bytes(edited_name));
    files().remove(edited_name);
    return bytes;
}

// The choice as the page gives it: `starters`, three species values; `level`, `opponentLevel`
// (texts), `opponent` (a species value) and `item` (a number) only where the user changed them,
// else null; `rival`, whether the rival's parties follow; `messages`, whether Professor Oak's
// words follow (so too where it is absent or null). `format` is "rom", "ips" or "bps". Gives
// `bytes`, the file to download, and `messagesLeft`, each ball whose words stay as they are
// ({ball, reason}, the balls counted from 0).
val save(val choice, std::string format) {
    if (!opened) return failure("Es ist keine ROM geöffnet.");
    rom::StarterValues chosen;
    for (std::size_t slot = 0; slot < rom::starter_count; ++slot) {
        const auto value = choice["starters"][slot].as<double>();
        if (!(value >= 0 && value <= UINT16_MAX)) return failure("Wählen Sie drei Pokémon.");
        chosen.starters[slot] = static_cast<std::uint16_t>(value);
    }
    if (!choice["opponent"].isNull()) {
        const auto value = choice["opponent"].as<double>();
        if (!(value >= 0 && value <= rom::max_opponent_species)) {
            return failure(rom::Failure::species_out_of_range);
        }
        chosen.opponent = static_cast<std::uint16_t>(value);
    }
    if (!choice["item"].isNull() && !choice["item"].isUndefined()) {
        const auto value = choice["item"].as<double>();
        if (!(value >= 0 && value <= UINT16_MAX)) return failure(rom::Failure::item_out_of_range);
        chosen.item = static_cast<std::uint16_t>(value);
    }
    for (const auto& [key, level] :
         {std::pair{"level", &chosen.level}, std::pair{"opponentLevel", &chosen.opponent_level}}) {
        if (choice[key].isNull()) continue;
        *level = rom::parse_level(choice[key].as<std::string>());
        if (!*level) return failure(rom::Failure::level_out_of_range);
    }

    rom::Result<rom::File> file = rom::File::open(rom_name, rom::OpenMode::read_only);
    if (!file) return failure(file.failure());
    const rom::Identity& identity = opened->identity;
    const val follow = choice["messages"];
    const bool messages = follow.isUndefined() || follow.isNull() || follow.as<bool>();
    const rom::Result<rom::ChangeList> list = rom::make_following_changes(
        *file, identity, chosen, {choice["rival"].as<bool>(), messages});
    if (!list) return failure(list.failure());

    std::vector<std::uint8_t> bytes;
    const rom::ByteChanges changes = rom::byte_changes(list->changes);
    if (format == "bps") {
        const rom::Result<rom::BpsSource> source = rom::read_bps_source(*file, changes);
        if (!source) return failure(source.failure());
        bytes = rom::bps_patch(*source, changes);
    } else if (format == "ips") {
        std::optional<std::vector<std::uint8_t>> patch = rom::ips_patch(changes);
        if (!patch) {
            return failure(
                "Ein IPS-Patch kann diese Stellen nicht beschreiben: IPS reicht nur bis "
                "16 MiB und liest einen Eintrag bei 0x454F46 als Ende. Nehmen Sie einen "
                "BPS-Patch.");
        }
        bytes = std::move(*patch);
    } else {
        (void)file->close();
        rom::Result<std::vector<std::uint8_t>> edited = edited_rom(list->changes);
        if (!edited) return failure(edited.failure());
        bytes = std::move(*edited);
    }
    val left = val::array();
    for (const rom::MessageLeft& message : list->messages_left) {
        val entry = val::object();
        entry.set("ball", message.ball);
        entry.set("reason", std::string(rom::german_reason(message.problem)));
        left.call<void>("push", entry);
    }
    val answer = val::object();
    answer.set("bytes", bytes_of(bytes));
    answer.set("messagesLeft", left);
    return answer;
}

template <class Rule, std::size_t n>
std::optional<Rule> rule_named(const std::array<std::pair<std::string_view, Rule>, n>& names,
                               const std::string& name) {
    for (const auto& [text, rule] : names) {
        if (text == name) return rule;
    }
    return std::nullopt;
}

// The rules as the page's controls give them: `species` and `types` by the names of
// rom::SpeciesRule and rom::TypeRule, `sameType` a type number or null, the rest booleans.
std::optional<rom::DrawRules> draw_rules(const val& given) {
    static constexpr std::array species{
        std::pair{std::string_view("all"), rom::SpeciesRule::all},
        std::pair{std::string_view("first_forms"), rom::SpeciesRule::first_forms},
        std::pair{std::string_view("evolving"), rom::SpeciesRule::evolving},
        std::pair{std::string_view("three_forms"), rom::SpeciesRule::three_forms},
    };
    static constexpr std::array types{
        std::pair{std::string_view("any"), rom::TypeRule::any},
        std::pair{std::string_view("fire_water_grass"), rom::TypeRule::fire_water_grass},
        std::pair{std::string_view("circle"), rom::TypeRule::circle},
        std::pair{std::string_view("different"), rom::TypeRule::different},
        std::pair{std::string_view("same"), rom::TypeRule::same},
    };
    rom::DrawRules rules;
    const std::optional<rom::SpeciesRule> which =
        rule_named(species, given["species"].as<std::string>());
    const std::optional<rom::TypeRule> typed = rule_named(types, given["types"].as<std::string>());
    if (!which || !typed) return std::nullopt;
    rules.species = *which;
    rules.types = *typed;
    if (!given["sameType"].isNull()) {
        const auto type = given["sameType"].as<double>();
        if (!(type >= 0 && type <= UINT8_MAX)) return std::nullopt;
        rules.same_type = static_cast<std::uint8_t>(type);
    }
    rules.no_legendaries = given["noLegendaries"].as<bool>();
    rules.no_dual_types = given["noDualTypes"].as<bool>();
    rules.balanced = given["balanced"].as<bool>();
    return rules;
}

// The seed as typed, blanks around it allowed; none for an empty field.
std::optional<std::optional<std::uint32_t>> parse_seed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::optional<std::uint32_t>();
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::uint32_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return std::optional(seed);
}

// Draws three starters from the open ROM's species: `rules` as draw_rules takes them, `seed` the
// text of the page's field, empty for a new one. Gives `starters`, three species values in slot
// order, and `seed`, the one used, so that the same draw can be made again.
val draw(val given, std::string seed_text) {
    if (!opened) return failure("Es ist keine ROM geöffnet.");
    if (!opened->species_data) return failure(opened->species_data.failure());
    const std::optional<rom::DrawRules> rules = draw_rules(given);
    if (!rules) return failure("Diese Regeln kennt Kestrivo nicht.");
    const std::optional<std::optional<std::uint32_t>> typed = parse_seed(seed_text);
    if (!typed) return failure("Der Startwert muss eine ganze Zahl von 0 bis 4294967295 sein.");
    const std::uint32_t seed = *typed ? **typed : rom::random_seed();
    const rom::Game* game = rom::game_of(opened->identity.header.game_code);
    // A hack may give the game a code of its own: the rival's answers are then not known.
    if (!game) return failure("Das Spiel dieser ROM ist an seinem Code nicht zu erkennen.");
    const std::variant<rom::Starters, rom::DrawRefusal> drawn =
        rom::draw_starters(*opened->species_data, *rules, seed, *game);
    if (const auto* refusal = std::get_if<rom::DrawRefusal>(&drawn)) {
        return failure(refusal->message);
    }
    val starters = val::array();
    for (std::uint16_t species : std::get<rom::Starters>(drawn)) {
        starters.call<void>("push", species);
    }
    val answer = val::object();
    answer.set("starters", starters);
    answer.set("seed", seed);
    return answer;
}

}  // namespace

EMSCRIPTEN_BINDINGS(kestrivo) {
    emscripten::function("romBuffer", &rom_buffer);
    emscripten::function("largestRom", &largest_rom_size);
    emscripten::function("openRom", &open_rom);
    emscripten::function("speciesList", &species_list);
    emscripten::function("picture", &picture);
    emscripten::function("draw", &draw);
    emscripten::function("save", &save);
}

}  // namespace kestrivo::web
