/*
 * Works out where each editable place of a ROM lies. search_places first checks a known build's
 * recorded offsets against the code that should name them: the starter, first-battle, trainer and
 * evolution code here, then the species tables, the data tables and the font. For whatever that
 * leaves unconfirmed, and always where starters lie in ball scripts, it runs one search over the
 * cartridge-mapped part of the file with every needed finder's patterns, then copies each finder's
 * result into Places. starter_offsets and starter_places turn the result into the offsets of each
 * starter's species, and the last three functions map places to a change kind or a failure.
 */
#include "rom/games/places.h"

#include <algorithm>
#include <array>
#include <functional>

#include "rom/games/ball_scripts.h"
#include "rom/games/cartridge.h"
#include "rom/games/code_search.h"
#include "rom/games/evolutions.h"
#include "rom/games/first_battle.h"
#include "rom/games/oak_words.h"
#include "rom/games/rival.h"
#include "rom/games/species_code.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_code.h"
#include "rom/games/starter_table.h"

namespace kestrivo::rom {

namespace {

// The retail starter lines of the Hoenn games as the evolution table holds them: Treecko, Torchic
// and Mudkip each evolve at level 16 (method 4) into the next species. A known build's table is
// confirmed by them.
constexpr std::array<std::uint16_t, 3> retail_starters{277, 280, 283};
// The method and level as the evolution entries hold them.
constexpr std::uint16_t by_level = 4;
constexpr std::uint16_t retail_evolution_level = 16;

// What the known places of a build confirm; a place they do not confirm is searched for.
struct Confirmed {
    bool starters = false;  // the table and the level
    bool first_battle = false;
    bool trainers = false;
    bool evolutions = false;

    // A game without a first battle needs none confirmed; the starters, trainers and evolutions
    // always must be.
    bool all(const Game& game) const {
        return starters && (first_battle || !game.first_battle) && trainers && evolutions;
    }
};

// Each place it confirms is written into places at once; an unconfirmed one is left for the
// search. Any read failure is returned as it is.
Result<Confirmed> confirm_build(File& rom, const Game& game, const Build& known,
                                std::uint64_t file_size, Places& places) {
    const BuildCode& build = *known.code;
    Confirmed confirmed;
    // Each function by its bytes and the word after them: a hack may have changed either.
    std::array<std::uint8_t, starter_function.size() + table_word_size> function{};
    if (Status read = rom.read_at(build.function, function); !read) return read.failure();
    std::array<std::uint8_t, level_call_size> call{};
    if (Status read = rom.read_at(build.level_call, call); !read) return read.failure();
    // The level byte lies level_after_call bytes past the call.
    const std::uint64_t level = build.level_call + level_after_call;
    // All five must hold before the table and the level are set, and they are always set together.
    if (std::equal(starter_function.begin(), starter_function.end(), function.begin()) &&
        little_endian_word(&function[starter_function.size()]) == cartridge_base + known.table &&
        is_level_call(build.level_call, call.data(), build.function) &&
        table_named_by(cartridge_base + known.table, file_size) && level < file_size) {
        confirmed.starters = true;
        places.table_offset = known.table;
        places.level_offset = static_cast<std::uint32_t>(level);
    }

    std::array<std::uint8_t, first_battle_size> battle{};
    if (Status read = rom.read_at(build.first_battle, battle); !read) return read.failure();
    // The battle counts only where it fits wholly in the file, matches the first-battle code and
    // yields a species.
    if (build.first_battle + first_battle_size <= file_size && is_first_battle(battle) &&
        first_battle_species(battle)) {
        confirmed.first_battle = true;
        places.first_battle = build.first_battle;
    }

    std::array<std::uint8_t, trainer_word_at + table_word_size> trainer_code{};
    if (Status read = rom.read_at(build.trainer_function, trainer_code); !read) {
        return read.failure();
    }
    // The function's word must name the recorded table, and a table of game.trainer_count trainers
    // must fit there.
    if (std::equal(trainer_function.begin(), trainer_function.end(), trainer_code.begin()) &&
        little_endian_word(&trainer_code[trainer_word_at]) ==
            cartridge_base + build.trainer_table &&
        trainer_table_named_by(cartridge_base + build.trainer_table, file_size,
                               game.trainer_count)) {
        confirmed.trainers = true;
        places.trainer_table = build.trainer_table;
    }

    confirmed.evolutions = evolution_table_named_by(cartridge_base + build.evolution_table,
                                                    file_size).has_value();
    for (std::uint16_t species : retail_starters) {
        std::array<std::uint8_t, evolution_entry_size> entry{};
        // Only the first entry of each row is read: species 280's row begins at the table plus 280
        // × species_evolutions_size.
        const std::uint64_t row =
            build.evolution_table + std::uint64_t{species} * species_evolutions_size;
        if (Status read = rom.read_at(row, entry); !read) return read.failure();
        // Each starter must evolve by level 16 into the next number, e.g. 277 into 278; one
        // mismatch leaves the whole table unconfirmed.
        confirmed.evolutions = confirmed.evolutions && little_endian_halfword(&entry[0]) == by_level &&
                               little_endian_halfword(&entry[2]) == retail_evolution_level &&
                               little_endian_halfword(&entry[evolution_target_at]) == species + 1;
    }
    if (confirmed.evolutions) places.evolution_table = build.evolution_table;
    return confirmed;
}

// A function followed by a word that names a table: found where every copy whose word names a
// place inside the file names the same one.
class TableCodeFinder {
  public:
    using Judge = std::function<std::optional<std::uint32_t>(std::uint32_t word)>;
    // judge turns the word after the function into a table offset, or none where the word names no
    // fitting table.
    TableCodeFinder(std::span<const std::uint8_t> function, std::size_t word_at, Judge judge)
        : function_(function), word_at_(word_at), judge_(std::move(judge)) {}
    TableCodeFinder(const TableCodeFinder&) = delete;
    TableCodeFinder& operator=(const TableCodeFinder&) = delete;

    CodePattern pattern() {
        // Its trailing zeros are compared where a place is judged, not searched for: zeros are
        // the commonest bytes of a ROM.
        std::size_t anchor = function_.size();
        while (anchor > 1 && function_[anchor - 1] == 0) --anchor;
        // The match spans the function and the 4-byte word after it, so the callback can read the
        // word.
        return {function_.first(anchor), 0, word_at_ + table_word_size,
                [this](std::uint64_t, std::span<const std::uint8_t> bytes) {
                    // The callback compares the whole function, trailing zeros included.
                    if (!std::equal(function_.begin(), function_.end(), bytes.begin())) return;
                    std::optional<std::uint32_t> table = judge_(little_endian_word(&bytes[word_at_]));
                    if (!table) return;
                    // Copies whose word the judge rejects are ignored; two accepted copies naming
                    // different tables leave table() with none for good.
                    if (table_ && *table_ != *table) disagree_ = true;
                    table_ = table;
                }};
    }
    std::optional<std::uint32_t> table() const { return disagree_ ? std::nullopt : table_; }

  private:
    std::span<const std::uint8_t> function_;
    std::size_t word_at_;
    Judge judge_;
    std::optional<std::uint32_t> table_;
    bool disagree_ = false;
};

}  // namespace

// The table takes precedence: slot n is n × species_size into it. Otherwise slot n is the species
// byte at a fixed offset in ball n's script.
std::optional<std::array<std::uint32_t, 3>> starter_offsets(const Places& places) {
    std::array<std::uint32_t, 3> offsets{};
    for (std::uint32_t slot = 0; slot < offsets.size(); ++slot) {
        if (places.table_offset) {
            offsets[slot] = static_cast<std::uint32_t>(*places.table_offset + species_size * slot);
        } else if (places.ball_scripts) {
            offsets[slot] =
                static_cast<std::uint32_t>((*places.ball_scripts)[slot] + ball_player_species_at);
        } else {
            return std::nullopt;
        }
    }
    return offsets;
}

// With ball scripts and a known game, the six places alternate by slot: player, rival, player,
// rival, and so on; otherwise there are three.
std::vector<StarterPlace> starter_places(const Header& header, const Places& places) {
    std::vector<StarterPlace> found;
    const std::optional<std::array<std::uint32_t, 3>> offsets = starter_offsets(places);
    if (!offsets) return found;
    const Game* game = game_of(header.game_code);
    for (unsigned slot = 0; slot < offsets->size(); ++slot) {
        found.push_back({(*offsets)[slot], slot});
        // Each ball's script also names the species the rival takes against it.
        if (places.ball_scripts && game != nullptr) {
            found.push_back(
                {static_cast<std::uint32_t>((*places.ball_scripts)[slot] + ball_rival_species_at),
                 rival_slot(*game, slot)});
        }
    }
    return found;
}

Result<Places> search_places(File& rom, const Header& header) {
    Places places;
    const Game* game = game_of(header.game_code);
    // An unknown game yields empty places, not a failure.
    if (game == nullptr) return places;
    places.starters_in_scripts = game->starters == StarterStore::ball_scripts;
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();

    Confirmed confirmed;
    const Build* build = known_build(header);
    // Only a build with recorded code is confirmed here; any other goes straight to the search.
    if (build != nullptr && build->code) {
        Result<Confirmed> known = confirm_build(rom, *game, *build, *size, places);
        if (!known) return known.failure();
        confirmed = *known;
    }
    Result<SpeciesConfirmed> species = confirm_species_tables(rom, header, *size, places);
    if (!species) return species.failure();
    Result<DataConfirmed> data = confirm_data_tables(rom, header, *size, places);
    if (!data) return data.failure();
    // Professor Oak's words are edited where the starters lie in the ball scripts.
    const bool oak = game->starters == StarterStore::ball_scripts;
    bool font_confirmed = false;
    // The known font table is checked only where Oak's words apply and the build's data tables are
    // known.
    if (const DataTables* tables = known_data_tables(header); oak && tables != nullptr) {
        Result<bool> font = confirm_font_widths(rom, *size, tables->font_widths, places);
        if (!font) return font.failure();
        font_confirmed = *font;
    }
    // Games with Oak's words always search, because the message words have no recorded place.
    if (confirmed.all(*game) && species->all() && data->all() && !oak) return places;

    // One pass finds whatever the known places did not confirm, with the patterns of this game.
    // Nothing past what the cartridge bus maps can be the game's code.
    StarterCodeFinder table_code(*size);
    BallScriptFinder ball_scripts;
    FirstBattleFinder first_battle;
    TableCodeFinder trainers(trainer_function, trainer_word_at, [&](std::uint32_t word) {
        return trainer_table_named_by(word, *size, game->trainer_count);
    });
    TableCodeFinder evolutions(evolution_function, evolution_word_at, [&](std::uint32_t word) {
        return evolution_table_named_by(word, *size);
    });
    std::vector<CodePattern> patterns;
    auto add = [&](auto&& more) {
        for (CodePattern& pattern : more) patterns.push_back(std::move(pattern));
    };
    if (!confirmed.starters && game->starters == StarterStore::table) add(table_code.patterns());
    if (!confirmed.starters && game->starters == StarterStore::ball_scripts) {
        add(ball_scripts.patterns());
    }
    if (game->first_battle && !confirmed.first_battle) patterns.push_back(first_battle.pattern());
    if (!confirmed.trainers) patterns.push_back(trainers.pattern());
    if (!confirmed.evolutions) patterns.push_back(evolutions.pattern());
    SpeciesCodeFinder species_code(*size);
    add(species_code.patterns(!species->names, !species->pictures, !species->palettes));
    DataCodeFinder data_code(*size);
    add(data_code.patterns(!data->base_stats, !data->type_names, !data->type_chart, !data->items));
    OakWordsFinder oak_words(*size);
    // The branch script is always sought where Oak's words apply; the width function only where no
    // known table was confirmed.
    add(oak_words.patterns(oak, oak && !font_confirmed));
    // Code past what the bus maps is never searched, even in a larger file.
    if (Status searched = search_code(rom, std::min(*size, cartridge_size), patterns); !searched) {
        return searched.failure();
    }

    if (!confirmed.starters && game->starters == StarterStore::table) {
        places.table_offset = table_code.table();
        places.level_offset = table_code.level();
        // The game reads its starters only where its code says; a known release's table stands
        // only where the code is not there at all, only inside the file, and for a build whose
        // code we know only where its own word still names it.
        if (!table_code.seen() && game->known_tables_stand && build != nullptr &&
            std::uint64_t{build->table} + table_size <= *size) {
            places.table_offset = build->table;
            if (build->code) {
                std::array<std::uint8_t, table_word_size> word{};
                if (Status read =
                        rom.read_at(build->code->function + starter_function.size(), word);
                    !read) {
                    return read.failure();
                }
                // Code whose word now names another place voids the fallback, and table_not_named
                // lets no_table say why.
                if (little_endian_word(word.data()) != cartridge_base + build->table) {
                    places.table_offset.reset();
                    places.table_not_named = true;
                }
            }
        }
    }
    if (!confirmed.starters && game->starters == StarterStore::ball_scripts) {
        places.ball_scripts = ball_scripts.scripts();
        places.level_offset = ball_scripts.level();
    }
    if (game->first_battle && !confirmed.first_battle) places.first_battle = first_battle.place();
    if (!confirmed.trainers) places.trainer_table = trainers.table();
    if (!confirmed.evolutions) places.evolution_table = evolutions.table();
    if (!species->names) places.name_table = species_code.name_table();
    if (!species->pictures) places.picture_table = species_code.picture_table();
    if (!species->palettes) places.palette_table = species_code.palette_table();
    // As many species as the name table's code lets through, or as many as the games have.
    if (!data->base_stats) {
        // The count bounds how many base-stat entries base_stats_table may take.
        places.base_stats_table = data_code.base_stats_table(
            places.name_table ? places.name_table->count
                              : static_cast<std::uint16_t>(game_species_count));
    }
    if (!data->type_names) places.type_names_table = data_code.type_names_table();
    if (!data->type_chart) {
        // The type chart and the item table need further reads, whose failures are passed on.
        Result<std::optional<TypeChartTable>> chart = data_code.type_chart(rom);
        if (!chart) return chart.failure();
        places.type_chart = *chart;
    }
    if (!data->items) {
        Result<std::optional<ItemTable>> items = data_code.item_table(rom, game->item_count);
        if (!items) return items.failure();
        places.item_table = *items;
    }
    if (oak) {
        Result<std::optional<std::array<std::uint32_t, 3>>> words = oak_words.message_words(rom);
        if (!words) return words.failure();
        places.oak_words = *words;
        // A confirmed font keeps the place confirm_font_widths set.
        if (!font_confirmed) places.font_widths = oak_words.font_widths();
    }
    return places;
}

PlaceKind starter_kind(const Places& places) {
    return places.starters_in_scripts ? PlaceKind::ball_script : PlaceKind::starters;
}

Failure no_table(const Places& places) {
    if (places.starters_in_scripts) return Failure::no_ball_scripts;
    // With ball scripts there is one failure; a table game tells a table its code no longer names
    // apart from one never found.
    return places.table_not_named ? Failure::table_not_named : Failure::no_table_offset;
}

Failure no_first_battle(const Header& header) {
    const Game* game = game_of(header.game_code);
    // An unknown game gives no_first_battle; only a known game without a first battle gives
    // no_wild_first_battle.
    return game != nullptr && !game->first_battle ? Failure::no_wild_first_battle
                                                  : Failure::no_first_battle;
}

}  // namespace kestrivo::rom
