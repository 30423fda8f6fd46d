/*
 * Finds, for each rival battle in the game's table, the party member whose species answers the
 * player's starter. It first reads each starter's evolution line with forms_of, then follows each
 * listed trainer's record in the trainer table to its party and that party's last member. A member
 * whose species lies on the line of rival_slot for that player slot becomes a RivalPlace; any
 * other outcome goes to left_alone with its RivalProblem. A last pass moves to left_alone every
 * place whose species bytes clash with another's, so no halfword is asked to take two values.
 */
#include "rom/games/rival.h"

#include <algorithm>
#include <variant>

#include "rom/games/cartridge.h"
#include "rom/games/evolutions.h"

namespace kestrivo::rom {

namespace {

// The last member of a rival party, where it was read.
struct LastMember {
    // File offset of the member's species halfword, where a new species is later written.
    std::uint32_t species_at;
    std::uint16_t species;
    std::uint8_t level;
};

// Data that is not as expected comes back as a RivalProblem; only a failed read is a Result
// failure, so one odd party never stops the others from being read.
Result<std::variant<LastMember, RivalProblem>> read_last_member(File& rom, std::uint64_t file_size,
                                                                std::uint32_t trainer_table,
                                                                std::uint16_t trainer) {
    using Found = std::variant<LastMember, RivalProblem>;
    // In 64 bits, since a 16-bit trainer number times 0x28 plus a 32-bit offset can pass 32 bits;
    // trainer 2 in a table at 0x1000 gives 0x1000 + 2 * 0x28 = 0x1050.
    const std::uint64_t record =
        std::uint64_t{trainer_table} + std::uint64_t{trainer} * trainer_size;
    if (record + trainer_size > reachable_end(file_size)) {
        return Found{RivalProblem::trainer_outside_table};
    }
    std::array<std::uint8_t, trainer_size> bytes{};
    if (Status read = rom.read_at(record, bytes); !read) return read.failure();

    const std::uint8_t flags = bytes[party_flags_at];
    // Flags above 3 leave no member size to pick, so nothing after them can be read.
    if (flags > last_party_flags) return Found{RivalProblem::unknown_party_flags};
    const std::size_t size = bytes[party_size_at];
    // A size of 0 would make size - 1 below wrap round and name no last member.
    if (size == 0) return Found{RivalProblem::empty_party};
    // Flags 1 and 3 give each member its moves.
    const std::size_t member_size = flags % 2 == 0 ? short_member_size : long_member_size;
    const std::optional<std::uint32_t> party =
        place_named_by(little_endian_word(&bytes[party_at]), file_size, size * member_size);
    if (!party) return Found{RivalProblem::party_outside_file};

    // With the party at 0x2000, 6 members of 16 bytes: last = 0x2000 + 5 * 16 = 0x2050, and its
    // species lies at 0x2054.
    const std::uint64_t last = *party + (size - 1) * member_size;
    // Reads only up to the end of the species halfword, which covers the level at 2 as well.
    std::array<std::uint8_t, member_species_at + species_size> member{};
    if (Status read = rom.read_at(last, member); !read) return read.failure();
    return Found{LastMember{static_cast<std::uint32_t>(last + member_species_at),
                            little_endian_halfword(&member[member_species_at]),
                            member[member_level_at]}};
}

// Two 2-byte halfwords clash when each starts before the other ends: equal offsets clash, and so
// do offsets one apart such as 0x100 and 0x101.
bool overlap(const RivalPlace& a, const RivalPlace& b) {
    return a.species_at < b.species_at + species_size && b.species_at < a.species_at + species_size;
}

// Places whose species bytes are also another place's could not take both new values, unless both
// answer the same slot from the very same bytes (Brendan and May sharing a party).
void leave_shared_parties_alone(Rival& rival) {
    // Marks in a first pass over every ordered pair, so both places of a clashing pair are flagged
    // before any is removed.
    std::vector<bool> shared(rival.places.size(), false);
    for (std::size_t a = 0; a < rival.places.size(); ++a) {
        for (std::size_t b = 0; b < rival.places.size(); ++b) {
            const RivalPlace& one = rival.places[a];
            const RivalPlace& other = rival.places[b];
            if (a == b || !overlap(one, other)) continue;
            // The same offset answering the same slot would only be written twice with one value,
            // so it stays; a different slot or a shifted offset would need two values in the same
            // bytes.
            if (one.species_at != other.species_at || one.player_slot != other.player_slot) {
                shared[a] = true;
            }
        }
    }
    std::vector<RivalPlace> kept;
    for (std::size_t k = 0; k < rival.places.size(); ++k) {
        const RivalPlace& place = rival.places[k];
        if (!shared[k]) {
            kept.push_back(place);
            continue;
        }
        // A removed place is still reported, with shared_party, so its battle can be shown with a
        // reason.
        rival.left_alone.push_back({place.battle, place.trainer, place.may, place.player_slot,
                                    RivalProblem::shared_party});
    }
    rival.places = std::move(kept);
}

}  // namespace

std::optional<std::uint32_t> trainer_table_named_by(std::uint32_t word, std::uint64_t file_size,
                                                    std::size_t trainer_count) {
    // A count the bus could never hold would overflow the length.
    if (trainer_count > cartridge_size / trainer_size) return std::nullopt;
    return place_named_by(word, file_size, std::uint64_t{trainer_count} * trainer_size);
}

std::string_view german_reason(RivalProblem problem) {
    switch (problem) {
        case RivalProblem::trainer_outside_table:
            return "Die Trainer-Tabelle reicht nicht bis zu diesem Trainer.";
        case RivalProblem::unknown_party_flags:
            return "Das Team hat ein unbekanntes Format.";
        case RivalProblem::empty_party:
            return "Das Team ist leer.";
        case RivalProblem::party_outside_file:
            return "Das Team liegt nicht in der Datei.";
        case RivalProblem::unexpected_species:
            return "Das Team trägt nicht die Linie eines Starters, die hier zu erwarten ist.";
        case RivalProblem::shared_party:
            return "Das Team gehört auch zu einem Kampf gegen einen anderen Starter.";
        case RivalProblem::on_other_place:
            return "Das Team liegt über der Starter-Tabelle, dem Level oder dem ersten Kampf.";
    }
    // Reached only for a value outside the enumerators, since the switch returns for each one.
    return "Unbekannter Grund.";
}

Result<Rival> find_rival_places(File& rom, std::uint64_t file_size, std::string_view game_code,
                                std::uint32_t trainer_table, std::uint32_t evolution_table,
                                const std::array<std::uint16_t, 3>& starters) {
    Rival rival;
    const Game* game = game_of(game_code);
    // A game code not in the games' table gives an empty Rival, not a failure.
    if (game == nullptr) return rival;

    // Each line is read up to this form; a failed read of any line ends the whole search.
    const unsigned last = game->last_form();
    std::array<std::vector<std::uint16_t>, 3> lines;
    for (std::size_t slot = 0; slot < starters.size(); ++slot) {
        Result<std::vector<std::uint16_t>> forms =
            forms_of(rom, file_size, evolution_table, starters[slot], last);
        if (!forms) return forms.failure();
        lines[slot] = std::move(*forms);
    }

    for (const RivalBattle& battle : game->battles) {
        // Brendan's copy first, then May's only where the battle lists May's trainers, which gives
        // the order Rival promises.
        for (bool may : {false, true}) {
            if (may && !battle.may) continue;
            for (unsigned player = 0; player < 3; ++player) {
                const std::uint16_t trainer = may ? (*battle.may)[player] : battle.trainers[player];
                Result<std::variant<LastMember, RivalProblem>> found =
                    read_last_member(rom, file_size, trainer_table, trainer);
                if (!found) return found.failure();
                // Stays the reason when the member was read but its species is not on the expected
                // line.
                RivalProblem why = RivalProblem::unexpected_species;
                if (const auto* member = std::get_if<LastMember>(&*found)) {
                    const std::vector<std::uint16_t>& line = lines[rival_slot(*game, player)];
                    const auto stored = std::find(line.begin(), line.end(), member->species);
                    if (stored != line.end()) {
                        auto form = static_cast<unsigned>(stored - line.begin());
                        // A line that ends here is in every later form too; the battle's decides.
                        const bool ends = form == last || line[form + 1] == line[form];
                        if (ends) form = std::max(form, battle.form);
                        rival.places.push_back({battle.name, trainer, may, player,
                                                member->species_at, member->species, member->level,
                                                form});
                        // Skips the left_alone entry below, which only failed parties get.
                        continue;
                    }
                } else {
                    why = std::get<RivalProblem>(*found);
                }
                rival.left_alone.push_back({battle.name, trainer, may, player, why});
            }
        }
    }
    // Runs once all battles are read, so clashes are found across battles and across both rivals'
    // copies.
    leave_shared_parties_alone(rival);
    return rival;
}

}  // namespace kestrivo::rom
