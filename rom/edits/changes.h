#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "rom/change.h"
#include "rom/edits/oak_changes.h"
#include "rom/files/file.h"
#include "rom/games/identity.h"

namespace kestrivo::rom {

inline constexpr std::size_t starter_count = 3;

// What a ROM holds at its places, or what the user chose for them. An empty field is a place the
// ROM lacks or the user left as it was: nothing is written there.
struct StarterValues {
    std::array<std::uint16_t, starter_count> starters{};  // species values in slot order
    std::optional<std::uint8_t> level;                    // the starters' level
    std::optional<std::uint16_t> opponent;                // the first battle's species
    std::optional<std::uint8_t> opponent_level;
    std::optional<std::uint16_t> item = std::nullopt;  // the item the starter holds

    friend bool operator==(const StarterValues&, const StarterValues&) = default;
};

// Reads what the ROM holds at the places found in it. The starter table must be among them.
Result<StarterValues> read_values(File& rom, const Places& places);


// Everything one save writes, and the ROM it was made for.
struct ChangeList {
    Identity rom;
    std::vector<Change> changes;
    // Balls whose message Professor Oak keeps, though their starter changes.
    std::vector<MessageLeft> messages_left = {};
};

// The bytes for what the user chose. Fails, and makes nothing, for a value without its place in
// this ROM (no_table_offset, no_level_offset, no_first_battle, or no_wild_first_battle in a game
// whose first battle is the rival's, no_item_place) or one the game cannot hold
// (level_out_of_range, species_out_of_range, item_out_of_range, key_item). An item that the ROM
// already gives is not written again.
Result<ChangeList> make_changes(const Identity& identity, const StarterValues& chosen);

// The same, and the rival's parties follow the new starters: each takes its slot's new starter in
// the form it has (reading the new starters' evolutions from the ROM).
Result<ChangeList> make_changes_with_rival(File& rom, const Identity& identity,
                                           const StarterValues& chosen);

// What follows the new starters besides their own places.
struct Following {
    bool rival = true;     // the rival's parties (make_changes_with_rival)
    bool messages = true;  // Professor Oak's messages at the balls (oak_message_changes)
};

// The changes for what the user chose, with what follows the starters. A message that cannot
// follow stays as it is and is named in messages_left; the rest is written.
Result<ChangeList> make_following_changes(File& rom, const Identity& identity,
                                          const StarterValues& chosen, Following following);

// Writes every change through an open handle, all or none: it checks that each lies inside the
// file, reads the old bytes, writes, and puts every old byte back if any write fails
// (partly_written only where the file, read back, does not hold them all again); then it flushes
// once. It never extends the file.
Status write_changes(File& rom, std::span<const Change> changes);

// Writes a list through a handle opened for writing, all or none, and only where every place of
// the ROM it was made for still holds what it held when that ROM was read (rom_changed).
Status write_list(File& rom, const ChangeList& list);

// Writes a list into the ROM it was made for: opens the file for writing, identifies it again
// through that handle, and writes only if it is still the same ROM, as write_list does. Closes the
// file again.
Status apply_changes(const std::filesystem::path& rom, const ChangeList& list);

// Opens a ROM for writing; a file that only refuses writing says so (read_only).
Result<File> open_for_writing(const std::filesystem::path& rom);

}  // namespace kestrivo::rom
