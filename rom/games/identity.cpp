/*
 * Builds the Identity of a ROM: its header, the places the search finds, the rival's parties and,
 * in held, the bytes each of those places holds now. identify runs read_header, search_places, the
 * size query and read_rival in that order and stops at the first failure. read_rival reads the
 * starter species and lets find_rival_places locate the parties. It then sets aside any party
 * whose species bytes overlap another held place. Species names, items and the three messages are
 * read only where the search found their tables.
 */
#include "rom/games/identity.h"

#include <algorithm>
#include <utility>

#include "rom/games/cartridge.h"
#include "rom/games/first_battle.h"
#include "rom/games/species_code.h"

namespace kestrivo::rom {

namespace {

Result<Rival> read_rival(File& rom, std::uint64_t file_size, const Header& header,
                         const Places& places) {
    // Without the starters, the trainer table or the evolution table no party can be found, so the
    // rival stays empty instead of failing.
    const std::optional<std::array<std::uint32_t, 3>> offsets = starter_offsets(places);
    if (!offsets || !places.trainer_table || !places.evolution_table) return Rival{};
    std::array<std::uint16_t, 3> starters{};
    for (std::size_t slot = 0; slot < starters.size(); ++slot) {
        std::array<std::uint8_t, 2> species{};
        if (Status read = rom.read_at((*offsets)[slot], species); !read) return read.failure();
        // Each starter is a little-endian halfword read at its slot's offset.
        starters[slot] = little_endian_halfword(species.data());
    }
    Result<Rival> rival = find_rival_places(rom, file_size, header.game_code, *places.trainer_table,
                                            *places.evolution_table, starters);
    if (!rival) return rival;

    // A party whose species bytes lie on another place of a save would change that place too.
    std::vector<std::pair<std::optional<std::uint32_t>, std::size_t>> others{
        {places.level_offset, 1},
        {places.first_battle, first_battle_size},
    };
    if (const std::optional<ItemPlace> item = held_item_place(places)) {
        others.push_back({item->offset, item->size});
    }
    for (const StarterPlace& starter : starter_places(header, places)) {
        others.push_back({starter.offset, species_size});
    }
    auto on_other_place = [&](const RivalPlace& place) {
        return std::any_of(others.begin(), others.end(), [&](const auto& other) {
            // Half-open ranges overlap here: with the first battle at 0x1000 covering 18 bytes, a
            // party at 0x1010 overlaps, because 0x1010 < 0x1012 and 0x1000 < 0x1010 +
            // species_size.
            return other.first && place.species_at < *other.first + other.second &&
                   *other.first < place.species_at + species_size;
        });
    };
    std::vector<RivalPlace> kept;
    for (const RivalPlace& place : rival->places) {
        if (!on_other_place(place)) {
            kept.push_back(place);
            continue;
        }
        // The party is reported, not dropped silently: it keeps its battle, trainer, rival and
        // slot along with the reason.
        rival->left_alone.push_back({place.battle, place.trainer, place.may, place.player_slot,
                                     RivalProblem::on_other_place});
    }
    rival->places = std::move(kept);
    return rival;
}

}  // namespace

bool operator==(const Identity& a, const Identity& b) {
    // The rival's parties are compared by where they lie, not by the species a save put there.
    auto same_place = [](const RivalPlace& x, const RivalPlace& y) {
        return x.battle == y.battle && x.trainer == y.trainer && x.may == y.may &&
               x.player_slot == y.player_slot && x.species_at == y.species_at && x.form == y.form;
    };
    // The rival's parties are compared in order, and there must be equally many of them.
    return a.header == b.header && a.places == b.places &&
           std::equal(a.rival.places.begin(), a.rival.places.end(), b.rival.places.begin(),
                      b.rival.places.end(), same_place) &&
           a.rival.left_alone == b.rival.left_alone;
}

Result<Identity> identify(File& rom) {
    Result<Header> header = read_header(rom);
    if (!header) return header.failure();
    Result<Places> places = search_places(rom, *header);
    if (!places) return places.failure();
    // The size is taken after the search and passed to read_rival and read_oak_messages.
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();
    Result<Rival> rival = read_rival(rom, *size, *header, *places);
    if (!rival) return rival.failure();

    Identity identity{std::move(*header), *places, std::move(*rival), {}, std::nullopt};
    // Queues a zero-filled buffer of the place's length; the loop below fills it from the file.
    auto hold = [&](PlaceKind kind, std::optional<std::uint32_t> offset, std::size_t length) {
        if (offset) identity.held.push_back({kind, *offset, std::vector<std::uint8_t>(length)});
    };
    for (const StarterPlace& starter : starter_places(identity.header, *places)) {
        hold(starter_kind(*places), starter.offset, species_size);
    }
    hold(PlaceKind::level, places->level_offset, 1);
    hold(PlaceKind::opponent, places->first_battle, first_battle_size);
    if (const std::optional<ItemPlace> item = held_item_place(*places)) {
        hold(PlaceKind::item, item->offset, item->size);
    }
    for (Change& place : identity.held) {
        if (Status read = rom.read_at(place.offset, place.bytes); !read) return read.failure();
    }
    // Rival parties are held as the species the search found, low byte first, and are not read
    // again.
    for (const RivalPlace& place : identity.rival.places) {
        identity.held.push_back({PlaceKind::rival,
                                 place.species_at,
                                 {static_cast<std::uint8_t>(place.species),
                                  static_cast<std::uint8_t>(place.species >> 8)}});
    }
    // Names and items are decoded in the character set that the game code selects.
    if (places->name_table) {
        Result<SpeciesNames> names =
            read_species_names(rom, *places->name_table, charset_of(identity.header.game_code));
        if (!names) return names.failure();
        identity.names = std::move(*names);
    }
    if (places->item_table) {
        Result<std::vector<Item>> items =
            read_items(rom, *places->item_table, charset_of(identity.header.game_code));
        if (!items) return items.failure();
        identity.items = std::move(*items);
    }
    if (places->oak_words) {
        Result<std::array<std::optional<OakMessage>, 3>> messages =
            read_oak_messages(rom, *size, *places->oak_words);
        if (!messages) return messages.failure();
        for (std::size_t n = 0; n < messages->size(); ++n) {
            // The four-byte word that names message n is held as well as the message itself.
            std::vector<std::uint8_t> word(4);
            if (Status read = rom.read_at((*places->oak_words)[n], word); !read) {
                return read.failure();
            }
            identity.held.push_back({PlaceKind::message, (*places->oak_words)[n], std::move(word)});
            const std::optional<OakMessage>& message = (*messages)[n];
            if (!message) continue;
            std::vector<std::uint8_t> bytes = message->bytes;
            // A moved message is held together with its trailer, and its home place is held with
            // the bytes given as original.
            if (message->moved) {
                const auto trailer = moved_trailer(message->moved->home, message->moved->species);
                bytes.insert(bytes.end(), trailer.begin(), trailer.end());
                identity.held.push_back(
                    {PlaceKind::message, message->moved->home, message->moved->original});
            }
            identity.held.push_back({PlaceKind::message, message->at, std::move(bytes)});
        }
        identity.oak_messages = std::move(*messages);
    }
    return identity;
}

std::vector<std::string> item_list(const Identity& rom) {
    const Game* game = game_of(rom.header.game_code);
    if (!held_item_place(rom.places) || game == nullptr) return {};
    // With a read item table, its length sets the count; otherwise the game's item_count does.
    const std::size_t count = rom.items ? rom.items->size() : game->item_count;
    std::vector<std::string> list;
    list.reserve(count);
    list.emplace_back("Kein Item");
    for (std::size_t k = 1; k < count; ++k) {
        const std::optional<std::string> name =
            rom.items ? (*rom.items)[k].name : std::optional<std::string>();
        // An item without a name shows its number, so item 12 gives "12".
        list.push_back(name ? *name : std::to_string(k));
    }
    return list;
}

Result<Identity> identify_rom(const std::filesystem::path& path) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<Identity> identity = identify(*rom);
    if (!identity) return identity.failure();
    // Opened only for reading: a failing close loses nothing.
    (void)rom->close();
    return identity;
}

}  // namespace kestrivo::rom
