#include "rom/edits/oak_changes.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <variant>

#include "rom/games/cartridge.h"
#include "rom/games/games.h"
#include "rom/games/header.h"
#include "rom/games/species_data_code.h"
#include "rom/games/species_tables.h"
#include "rom/text/charsets.h"
#include "rom/text/messages.h"

namespace kestrivo::rom {

std::string_view german_reason(MessageProblem problem) {
    switch (problem) {
        case MessageProblem::not_found:
            return "Der Text wurde in dieser ROM nicht gefunden.";
        case MessageProblem::tables_missing:
            return "Die Namen, Typen oder die Schrift der ROM wurden nicht gefunden.";
        case MessageProblem::old_names_missing:
            return "Der Text nennt das bisherige Pokémon oder seinen Typ nicht so, wie die ROM sie "
                   "schreibt.";
        case MessageProblem::unknown_codes:
            return "Der Text enthält Steuerzeichen, deren Breite unbekannt ist.";
        case MessageProblem::word_too_wide:
            return "Ein Wort des Textes ist breiter als das Textfeld.";
        case MessageProblem::no_room:
            return "Am Ende der ROM ist nicht genug freier Platz für den längeren Text.";
    }
    return {};
}

namespace {

// Bytes that make up one name: up to its end byte.
using Name = std::vector<std::uint8_t>;

struct Tables {
    NameTable names;
    BaseStatsTable stats;
    std::uint32_t type_names;
    FontWidths widths;
};

Result<std::optional<Name>> read_name(File& rom, std::uint32_t offset, std::size_t size) {
    Name bytes(size);
    if (Status read = rom.read_at(offset, bytes); !read) return read.failure();
    const auto end = std::find(bytes.begin(), bytes.end(), end_of_text);
    if (end == bytes.end() || end == bytes.begin()) return std::optional<Name>();
    bytes.erase(end, bytes.end());
    return std::optional(std::move(bytes));
}

Result<std::optional<Name>> species_name(File& rom, const Tables& tables, std::uint16_t species) {
    if (species >= tables.names.count) return std::optional<Name>();
    return read_name(rom, tables.names.offset + std::uint32_t{species} * tables.names.entry_size,
                     tables.names.entry_size);
}

// The name of the species' first type.
Result<std::optional<Name>> type_name(File& rom, const Tables& tables, std::uint16_t species) {
    if (species >= tables.stats.count) return std::optional<Name>();
    std::array<std::uint8_t, 1> type{};
    if (Status read =
            rom.read_at(tables.stats.offset + std::uint32_t{species} * base_stats_entry_size +
                            base_stats_types_at,
                        type);
        !read) {
        return read.failure();
    }
    if (type[0] >= type_count) return std::optional<Name>();
    return read_name(rom,
                     tables.type_names + std::uint32_t{type[0]} * std::uint32_t{type_name_size},
                     type_name_size);
}

// What becomes of one ball's message.
struct Plan {
    unsigned ball = 0;
    const OakMessage* message = nullptr;
    std::vector<std::uint8_t> bytes;  // the new message with its end byte
    std::uint32_t home = 0;           // where its original lies
    std::uint16_t home_species = 0;   // the species the original names
    bool in_place = false;            // written over the original
};

// The new message of a ball, or why it stays as it is.
// `known_room`: the bytes of the retail message where a known build keeps it at the original's
// place; 0 where not known.
Result<std::variant<Plan, MessageProblem>> plan_message(File& rom, const Tables& tables,
                                                        const OakMessage& message, unsigned ball,
                                                        std::uint16_t now, std::uint16_t species,
                                                        Charset charset, std::size_t known_room) {
    using Outcome = std::variant<Plan, MessageProblem>;
    // A message moved before is made again from its original, so its line breaks never drift.
    const std::vector<std::uint8_t>& original =
        message.moved ? message.moved->original : message.bytes;
    const std::uint32_t home = message.moved ? message.moved->home : message.at;
    const std::uint16_t named = message.moved ? message.moved->species : now;
    const std::span<const std::uint8_t> words = std::span(original).first(original.size() - 1);
    if (!known_message(words)) return Outcome(MessageProblem::unknown_codes);

    Result<std::optional<Name>> old_name = species_name(rom, tables, named);
    if (!old_name) return old_name.failure();
    Result<std::optional<Name>> new_name = species_name(rom, tables, species);
    if (!new_name) return new_name.failure();
    Result<std::optional<Name>> old_type = type_name(rom, tables, named);
    if (!old_type) return old_type.failure();
    Result<std::optional<Name>> new_type = type_name(rom, tables, species);
    if (!new_type) return new_type.failure();
    if (!*old_name || !*new_name || !*old_type || !*new_type) {
        return Outcome(MessageProblem::tables_missing);
    }

    std::vector<Replacement> replacements{{**old_name, **new_name}};
    // A type that stays needs no word of the message.
    if (**old_type != **new_type) replacements.push_back({**old_type, **new_type});
    std::vector<std::size_t> found;
    const std::vector<std::uint8_t> replaced = replace_words(words, replacements, charset, found);
    if (std::find(found.begin(), found.end(), 0) != found.end()) {
        return Outcome(MessageProblem::old_names_missing);
    }
    // The original's own words stay as the game has them, even where a line of it is wider.
    const bool as_original =
        std::equal(replaced.begin(), replaced.end(), words.begin(), words.end());
    std::optional<std::vector<std::uint8_t>> fitted =
        as_original ? std::optional(replaced) : fit_message(replaced, tables.widths);
    if (!fitted) return Outcome(MessageProblem::word_too_wide);

    Plan plan{ball, &message, std::move(*fitted), home, named, false};
    // Laid out anew, it could not be made again from what it would leave at its place. Where the
    // original's length is not known (a message written over before may have been shorter),
    // only one just as long takes its place: a longer one later moves, and the way back still
    // finds its original whole.
    const std::size_t size = plan.bytes.size() + 1;
    const bool fits = known_room != 0 ? size <= known_room
                      : message.moved ? size <= original.size()
                                      : size == original.size();
    plan.in_place = plan.bytes == replaced && fits;
    plan.bytes.push_back(end_of_text);
    return Outcome(std::move(plan));
}

// Where the run of 0xFF bytes that ends the file begins, with the blocks that a save frees
// counted as 0xFF; the file's size where its last byte is not 0xFF.
Result<std::uint64_t> free_run(File& rom, std::uint64_t file_size,
                               const std::vector<std::pair<std::uint32_t, std::uint32_t>>& freed) {
    constexpr std::uint64_t chunk = 64 * 1024;
    std::vector<std::uint8_t> bytes;
    std::uint64_t start = file_size;
    while (start > 0) {
        const std::uint64_t from = start > chunk ? start - chunk : 0;
        bytes.resize(static_cast<std::size_t>(start - from));
        if (Status read = rom.read_at(from, bytes); !read) return read.failure();
        for (std::uint64_t at = start; at-- > from;) {
            const bool is_freed = std::any_of(freed.begin(), freed.end(), [&](const auto& block) {
                return at >= block.first && at < std::uint64_t{block.first} + block.second;
            });
            if (bytes[static_cast<std::size_t>(at - from)] != 0xFF && !is_freed) return at + 1;
        }
        start = from;
    }
    return std::uint64_t{0};
}

}  // namespace

Result<MessageChanges> oak_message_changes(File& rom, const Identity& identity,
                                           const std::array<std::uint16_t, 3>& starters) {
    MessageChanges result;
    const Places& places = identity.places;
    const std::optional<std::array<std::uint32_t, 3>> offsets = starter_offsets(places);
    if (!places.starters_in_scripts || !offsets) return result;

    std::array<std::uint16_t, 3> now{};
    for (std::size_t n = 0; n < now.size(); ++n) {
        std::array<std::uint8_t, 2> species{};
        if (Status read = rom.read_at((*offsets)[n], species); !read) return read.failure();
        now[n] = little_endian_halfword(species.data());
    }
    std::vector<unsigned> changing;
    for (unsigned n = 0; n < 3; ++n) {
        if (starters[n] != now[n]) changing.push_back(n);
    }
    if (changing.empty()) return result;
    auto leave = [&](unsigned ball, MessageProblem problem) {
        result.left_alone.push_back({ball, problem});
    };
    if (!identity.oak_messages) {
        for (unsigned n : changing) leave(n, MessageProblem::not_found);
        return result;
    }
    if (!places.name_table || !places.base_stats_table || !places.type_names_table ||
        !places.font_widths) {
        for (unsigned n : changing) leave(n, MessageProblem::tables_missing);
        return result;
    }
    Result<FontWidths> widths = read_font_widths(rom, *places.font_widths);
    if (!widths) return widths.failure();
    const Tables tables{*places.name_table, *places.base_stats_table, *places.type_names_table,
                        *widths};
    Result<std::uint64_t> size = rom.size();
    if (!size) return size.failure();

    const DataTables* known = known_data_tables(identity.header);
    std::vector<Plan> plans;
    for (unsigned n : changing) {
        const std::optional<OakMessage>& message = (*identity.oak_messages)[n];
        if (!message) {
            leave(n, MessageProblem::not_found);
            continue;
        }
        const std::uint32_t home = message->moved ? message->moved->home : message->at;
        const std::size_t known_room =
            known != nullptr && known->oak_messages[n] == home && home != 0 ? oak_message_sizes[n]
                                                                            : 0;
        Result<std::variant<Plan, MessageProblem>> plan =
            plan_message(rom, tables, *message, n, now[n], starters[n],
                         charset_of(identity.header.game_code), known_room);
        if (!plan) return plan.failure();
        if (const MessageProblem* problem = std::get_if<MessageProblem>(&*plan)) {
            leave(n, *problem);
        } else {
            plans.push_back(std::move(std::get<Plan>(*plan)));
        }
    }

    // Blocks go into the free space in ball order; one that finds no room stays as it is, and its
    // old block with it, which leaves the space to be counted again.
    const std::uint64_t end = reachable_end(*size);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> freed;
    std::vector<std::pair<const Plan*, std::uint32_t>> placed;
    for (bool again = true; again;) {
        again = false;
        freed.clear();
        placed.clear();
        for (const Plan& plan : plans) {
            if (plan.message->moved)
                freed.emplace_back(plan.message->at, plan.message->moved->block_size);
        }
        Result<std::uint64_t> run = free_run(rom, *size, freed);
        if (!run) return run.failure();
        std::uint64_t next = *run + 1;  // the run's first byte may end what lies before it
        for (auto plan = plans.begin(); plan != plans.end(); ++plan) {
            if (plan->in_place) continue;
            const std::uint64_t block = plan->bytes.size() + moved_message_trailer;
            if (next + block > end) {
                leave(plan->ball, MessageProblem::no_room);
                plans.erase(plan);
                again = true;
                break;
            }
            placed.emplace_back(&*plan, static_cast<std::uint32_t>(next));
            next += block;
        }
    }

    auto point = [&](const Plan& plan, std::uint32_t at) {
        if (plan.message->at == at) return;
        const std::array<std::uint8_t, 4> word = bus_word(at);
        result.changes.push_back(
            {PlaceKind::message, plan.message->word_at, {word.begin(), word.end()}});
    };
    for (const Plan& plan : plans) {
        if (!plan.in_place) continue;
        point(plan, plan.home);
        const std::vector<std::uint8_t>& there =
            plan.message->moved ? plan.message->moved->original : plan.message->bytes;
        if (plan.bytes != there) {
            result.changes.push_back({PlaceKind::message, plan.home, plan.bytes});
        }
    }
    for (const auto& [plan, at] : placed) point(*plan, at);

    // The free space as one change: freed blocks back to 0xFF, new blocks written, and only the
    // bytes between the first and the last that differ.
    std::uint64_t from = end, to = 0;
    for (const auto& [at, length] : freed) {
        from = std::min<std::uint64_t>(from, at);
        to = std::max<std::uint64_t>(to, std::uint64_t{at} + length);
    }
    for (const auto& [plan, at] : placed) {
        from = std::min<std::uint64_t>(from, at);
        to = std::max<std::uint64_t>(to, at + plan->bytes.size() + moved_message_trailer);
    }
    // Told in ball order, whichever step left a message alone.
    std::sort(result.left_alone.begin(), result.left_alone.end(),
              [](const MessageLeft& a, const MessageLeft& b) { return a.ball < b.ball; });
    if (from >= to) return result;
    std::vector<std::uint8_t> before(static_cast<std::size_t>(to - from));
    if (Status read = rom.read_at(from, before); !read) return read.failure();
    std::vector<std::uint8_t> after = before;
    for (const auto& [at, length] : freed) {
        std::fill_n(after.begin() + static_cast<std::ptrdiff_t>(at - from), length,
                    std::uint8_t{0xFF});
    }
    for (const auto& [plan, at] : placed) {
        const auto trailer = moved_trailer(plan->home, plan->home_species);
        auto out = std::copy(plan->bytes.begin(), plan->bytes.end(),
                             after.begin() + static_cast<std::ptrdiff_t>(at - from));
        std::copy(trailer.begin(), trailer.end(), out);
    }
    std::ptrdiff_t first = 0, last = std::ssize(after);
    auto same = [&](std::ptrdiff_t at) {
        return after[static_cast<std::size_t>(at)] == before[static_cast<std::size_t>(at)];
    };
    while (first < last && same(first)) ++first;
    while (last > first && same(last - 1)) --last;
    if (first == last) return result;
    const auto offset = static_cast<std::uint32_t>(from + static_cast<std::uint64_t>(first));
    result.changes.push_back(
        {PlaceKind::message, offset, {after.begin() + first, after.begin() + last}});
    result.held.push_back(
        {PlaceKind::message, offset, {before.begin() + first, before.begin() + last}});
    return result;
}

}  // namespace kestrivo::rom
