#include "rom/edits/changes.h"

#include <algorithm>

#include "rom/edits/rival_changes.h"
#include "rom/games/first_battle.h"
#include "rom/games/items.h"
#include "rom/games/starter_code.h"
#include "rom/games/starter_table.h"

namespace kestrivo::rom {

Result<StarterValues> read_values(File& rom, const Places& places) {
    const std::optional<std::array<std::uint32_t, starter_count>> offsets = starter_offsets(places);
    if (!offsets) return no_table(places);
    StarterValues values;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        std::array<std::uint8_t, species_size> species{};
        if (Status read = rom.read_at((*offsets)[slot], species); !read) return read.failure();
        values.starters[slot] = little_endian_halfword(species.data());
    }
    if (places.level_offset) {
        std::array<std::uint8_t, 1> level{};
        if (Status read = rom.read_at(*places.level_offset, level); !read) return read.failure();
        values.level = level[0];
    }
    if (places.first_battle) {
        std::array<std::uint8_t, first_battle_size> battle{};
        if (Status read = rom.read_at(*places.first_battle, battle); !read) return read.failure();
        values.opponent = first_battle_species(battle);
        if (values.opponent) values.opponent_level = battle[first_battle_level_at];
    }
    if (const std::optional<ItemPlace> place = held_item_place(places)) {
        std::vector<std::uint8_t> bytes(place->size);
        if (Status read = rom.read_at(place->offset, bytes); !read) return read.failure();
        values.item = held_item(*place, bytes);
    }
    return values;
}

namespace {

bool is_level(std::uint8_t level) { return level >= min_level && level <= max_level; }

// Whether each change's place holds its bytes of `bytes`; a place that cannot be read does not.
bool holds(File& rom, std::span<const Change> changes,
           const std::vector<std::vector<std::uint8_t>>& bytes) {
    for (std::size_t k = 0; k < changes.size(); ++k) {
        std::vector<std::uint8_t> now(bytes[k].size());
        if (!rom.read_at(changes[k].offset, now) || now != bytes[k]) return false;
    }
    return true;
}

// The changes that make the starter hold `item`: none where it holds it already.
Result<std::vector<Change>> item_changes(const Identity& identity, std::uint16_t item) {
    const std::optional<ItemPlace> place = held_item_place(identity.places);
    const Game* game = game_of(identity.header.game_code);
    if (!place || game == nullptr) return Failure::no_item_place;
    const std::size_t count = identity.items ? identity.items->size() : game->item_count;
    if (item >= count) return Failure::item_out_of_range;
    if (identity.items && (*identity.items)[item].key) return Failure::key_item;
    const auto held = std::find_if(
        identity.held.begin(), identity.held.end(),
        [&](const Change& c) { return c.kind == PlaceKind::item && c.offset == place->offset; });
    // Code that gives the item in neither form we know is no place to write one.
    const std::optional<std::uint16_t> now =
        held == identity.held.end() ? std::nullopt : held_item(*place, held->bytes);
    if (!now) return Failure::no_item_place;
    if (*now == item) return std::vector<Change>();
    return held_item_changes(*place, item);
}

}  // namespace

Result<ChangeList> make_changes(const Identity& identity, const StarterValues& chosen) {
    const Places& places = identity.places;
    const std::vector<StarterPlace> starters = starter_places(identity.header, places);
    if (starters.empty()) return no_table(places);
    ChangeList list{identity, {}};

    // Halfwords that follow each other (a table's) make one change.
    for (const StarterPlace& place : starters) {
        const std::uint16_t species = chosen.starters[place.slot];
        const std::array<std::uint8_t, species_size> bytes{
            static_cast<std::uint8_t>(species & 0xFF), static_cast<std::uint8_t>(species >> 8)};
        if (list.changes.empty() ||
            list.changes.back().offset + list.changes.back().bytes.size() != place.offset) {
            list.changes.push_back({starter_kind(places), place.offset, {}});
        }
        std::vector<std::uint8_t>& run = list.changes.back().bytes;
        run.insert(run.end(), bytes.begin(), bytes.end());
    }

    if (chosen.level) {
        if (!places.level_offset) return Failure::no_level_offset;
        if (!is_level(*chosen.level)) return Failure::level_out_of_range;
        list.changes.push_back({PlaceKind::level, *places.level_offset, {*chosen.level}});
    }
    if (chosen.opponent || chosen.opponent_level) {
        if (!places.first_battle) return no_first_battle(identity.header);
    }
    if (chosen.opponent) {
        if (*chosen.opponent > max_opponent_species) return Failure::species_out_of_range;
        const auto bytes = first_battle_species_bytes(*chosen.opponent);
        list.changes.push_back(
            {PlaceKind::opponent, *places.first_battle, {bytes.begin(), bytes.end()}});
    }
    if (chosen.opponent_level) {
        if (!is_level(*chosen.opponent_level)) return Failure::level_out_of_range;
        list.changes.push_back(
            {PlaceKind::opponent_level,
             static_cast<std::uint32_t>(*places.first_battle + first_battle_level_at),
             {*chosen.opponent_level}});
    }
    if (chosen.item) {
        Result<std::vector<Change>> item = item_changes(identity, *chosen.item);
        if (!item) return item.failure();
        list.changes.insert(list.changes.end(), item->begin(), item->end());
    }
    return list;
}

Result<ChangeList> make_changes_with_rival(File& rom, const Identity& identity,
                                           const StarterValues& chosen) {
    Result<ChangeList> list = make_changes(identity, chosen);
    const Game* game = game_of(identity.header.game_code);
    if (!list || identity.rival.places.empty() || !identity.places.evolution_table ||
        game == nullptr) {
        return list;
    }
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    Result<std::vector<Change>> rival = rival_changes(rom, *size, *identity.places.evolution_table,
                                                      identity.rival, chosen.starters, *game);
    if (!rival) return rival.failure();
    list->changes.insert(list->changes.end(), rival->begin(), rival->end());
    return list;
}

Result<ChangeList> make_following_changes(File& rom, const Identity& identity,
                                          const StarterValues& chosen, Following following) {
    Result<ChangeList> list = following.rival ? make_changes_with_rival(rom, identity, chosen)
                                              : make_changes(identity, chosen);
    if (!list || !following.messages) return list;
    Result<MessageChanges> messages = oak_message_changes(rom, identity, chosen.starters);
    if (!messages) return messages.failure();
    list->changes.insert(list->changes.end(), messages->changes.begin(), messages->changes.end());
    list->rom.held.insert(list->rom.held.end(), messages->held.begin(), messages->held.end());
    list->messages_left = std::move(messages->left_alone);
    return list;
}

Status write_changes(File& rom, std::span<const Change> changes) {
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    std::vector<std::vector<std::uint8_t>> before;
    before.reserve(changes.size());
    for (const Change& change : changes) {
        if (std::uint64_t{change.offset} + change.bytes.size() > *size) {
            return Failure::place_past_end;
        }
        before.emplace_back(change.bytes.size());
        if (Status read = rom.read_at(change.offset, before.back()); !read) return read.failure();
    }

    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (Status written = rom.write_at(changes[k].offset, changes[k].bytes); !written) {
            // A write may fail after some of its bytes went through: every old byte goes back,
            // the last change first, so that where two overlap the oldest bytes win.
            for (std::size_t back = k + 1; back-- > 0;) {
                (void)rom.write_at(changes[back].offset, before[back]);
            }
            (void)rom.flush();
            // A restore fails as the write did where nothing went through (a full disk): what the
            // file holds now, not how the restores went, says whether it is as it was.
            return holds(rom, changes.first(k + 1), before) ? written.failure()
                                                            : Failure::partly_written;
        }
    }
    return rom.flush();
}

Result<File> open_for_writing(const std::filesystem::path& rom) {
    Result<File> file = File::open(rom, OpenMode::read_write);
    if (file) return file;
    // Whether the file could be opened if only reading were asked: then it is only
    // write-protected.
    if (File::open(rom, OpenMode::read_only)) return Failure::read_only;
    return Failure::open_failed;
}

Status write_list(File& rom, const ChangeList& list) {
    // Another program may have changed the file since it was read (another save, a hex editor):
    // changes made against the old bytes would then mix with its new ones.
    for (const Change& place : list.rom.held) {
        std::vector<std::uint8_t> now(place.bytes.size());
        Status read = rom.read_at(place.offset, now);
        if (!read) return read.failure();
        if (now != place.bytes) return Failure::rom_changed;
    }
    return write_changes(rom, list.changes);
}

Status apply_changes(const std::filesystem::path& rom, const ChangeList& list) {
    if (!starter_offsets(list.rom.places)) return no_table(list.rom.places);
    Result<File> file = open_for_writing(rom);
    if (!file) return file.failure();
    // Another program may have put another ROM at this path since it was identified; its places
    // lie elsewhere, so the bytes go nowhere but into the ROM the list was made for.
    Result<Identity> now = identify(*file);
    if (!now) return now.failure();
    if (*now != list.rom) return Failure::rom_changed;
    if (Status written = write_list(*file, list); !written) return written;
    return file->close();
}

}  // namespace kestrivo::rom
