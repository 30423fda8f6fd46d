#include "gui/starter_texts.h"

#include "rom/files/file.h"
#include "rom/games/starter_table.h"
#include "rom/species/slot_rule.h"

namespace kestrivo::windows {

namespace {

rom::Result<rom::ChangeList> change_list(const std::filesystem::path& rom,
                                         const rom::Identity& shown,
                                         const rom::StarterValues& values,
                                         rom::Following following) {
    // Only the starters' own places: nothing to read from the file.
    if (!following.rival && !following.messages) return rom::make_changes(shown, values);
    // The new starters' second forms, the old messages and the free space are read from it.
    rom::Result<rom::File> file = rom::File::open(rom, rom::OpenMode::read_only);
    if (!file) return file.failure();
    rom::Result<rom::ChangeList> list =
        rom::make_following_changes(*file, shown, values, following);
    (void)file->close();  // read only: what was read stands
    return list;
}

}  // namespace

std::optional<std::uint8_t> parse_level_text(std::string_view text) {
    return rom::parse_level(text);
}

std::optional<int> opponent_position(std::uint16_t species) {
    const std::optional<std::size_t> position = rom::position_of_species(species);
    if (!position) return std::nullopt;
    return static_cast<int>(*position);
}

std::uint16_t opponent_species(int position) {
    // A position past the list's last value is past the first battle's too: the save refuses it.
    return rom::species_of_position(static_cast<std::size_t>(position)).value_or(UINT16_MAX);
}

TableTexts table_texts(const std::array<std::uint16_t, rom::starter_count>& starters) {
    TableTexts texts;
    for (std::size_t slot = 0; slot < starters.size(); ++slot) {
        texts[2 * slot] = rom::byte_text(static_cast<std::uint8_t>(starters[slot] & 0xFF));
        texts[2 * slot + 1] = rom::byte_text(static_cast<std::uint8_t>(starters[slot] >> 8));
    }
    return texts;
}

rom::Result<rom::StarterValues> read_starters(const std::filesystem::path& rom,
                                              const rom::Places& places) {
    if (!rom::starter_offsets(places)) return rom::no_table(places);
    rom::Result<rom::File> file = rom::File::open(rom, rom::OpenMode::read_only);
    if (!file) return file.failure();
    rom::Result<rom::StarterValues> values = rom::read_values(*file, places);
    // The handle is given up either way, and a file opened only for reading loses nothing when
    // its close fails: the bytes read stand.
    (void)file->close();
    return values;
}

rom::Result<std::vector<rom::MessageLeft>> write_starters(const std::filesystem::path& rom,
                                                          const rom::Identity& shown,
                                                          const ChosenTexts& chosen,
                                                          rom::Following following) {
    if (!rom::starter_offsets(shown.places)) return rom::no_table(shown.places);
    rom::StarterValues values;
    for (std::size_t slot = 0; slot < rom::starter_count; ++slot) {
        const std::optional<std::uint8_t> low = rom::parse_byte_text(chosen.table[2 * slot]);
        const std::optional<std::uint8_t> high = rom::parse_byte_text(chosen.table[2 * slot + 1]);
        if (!low || !high) return rom::Failure::not_byte_text;
        values.starters[slot] = static_cast<std::uint16_t>(*low | *high << 8);
    }
    auto level_of = [](const std::optional<std::string>& text,
                       std::optional<std::uint8_t>& level) {
        if (!text) return true;
        level = parse_level_text(*text);
        return level.has_value();
    };
    if (!level_of(chosen.level, values.level) ||
        !level_of(chosen.opponent_level, values.opponent_level)) {
        return rom::Failure::level_out_of_range;
    }
    values.opponent = chosen.opponent;
    values.item = chosen.item;

    // A game without the rival's parties has nothing of the rival to follow.
    following.rival = following.rival && !shown.rival.places.empty();
    const rom::Result<rom::ChangeList> list = change_list(rom, shown, values, following);
    if (!list) return list.failure();
    if (rom::Status written = rom::apply_changes(rom, *list); !written) return written.failure();
    return list->messages_left;
}

}  // namespace kestrivo::windows
