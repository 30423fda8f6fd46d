#pragma once

// The games we edit, as data: what each game's code looks like, where its known builds keep their
// places, and its rival's battles. The search and the edits read these rows; they never ask which
// game it is.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrivo::rom {

inline constexpr std::string_view english = "Englisch";
inline constexpr std::string_view japanese = "Japanisch";

// How a game keeps its three starters.
enum class StarterStore {
    // A six-byte table that one function reads, with the call that gives the level (Ruby,
    // Sapphire, Emerald).
    table,
    // One script per Poké Ball in the lab, each with the player's and the rival's species, and one
    // script that gives the level (FireRed, LeafGreen).
    ball_scripts,
};

// One rival battle: its trainer numbers for the player's slot 0, 1 and 2, and the form of the
// starter line the rival carries there in a retail ROM.
struct RivalBattle {
    std::string_view name;  // the place's German name, as the German games call it
    unsigned form;          // 0 the first form, 1 the second, 2 the third
    // Brendan's copy in the Hoenn games; the only one where the rival is one person.
    std::array<std::uint16_t, 3> trainers;
    std::optional<std::array<std::uint16_t, 3>> may;  // May's copy in the Hoenn games
};

// A retail build whose code we know by its places; a few bytes read there confirm each place
// instead of a search through the whole file.
struct BuildCode {
    std::uint32_t function;      // the starter function
    std::uint32_t level_call;    // the `bl` that gives the starter's level
    std::uint32_t first_battle;  // the first battle's code
    std::uint32_t trainer_function;
    std::uint32_t trainer_table;  // what its word names
    std::uint32_t evolution_table;
};

struct Build {
    std::string_view title;
    char language;  // the game code's last letter
    std::uint8_t version;
    std::uint32_t table;  // the starter table
    // Where the build's code lies; none where only its table is known, which then stands where the
    // game's code is not found at all.
    std::optional<BuildCode> code;
};

// Where a retail build keeps the tables of its species' data. Where its code that names them lies
// is not known here, so what the tables hold confirms them.
struct DataTables {
    std::string_view title;
    char language;  // the game code's last letter
    std::uint8_t version;
    std::uint32_t base_stats;
    std::uint32_t type_names;
    std::uint32_t type_chart;
    std::uint32_t items;
    std::uint32_t font_widths;  // 0 where the game's messages are not edited
    // Professor Oak's message at ball 0, 1, 2 (0 where not edited), each as long as the English
    // builds' (oak_message_sizes).
    std::array<std::uint32_t, 3> oak_messages;
};

// The bytes of the English builds' messages at ball 0, 1, 2, with their end bytes.
inline constexpr std::array<std::uint32_t, 3> oak_message_sizes{115, 107, 115};

struct Game {
    std::array<std::string_view, 2> letters;  // the game codes' first three letters
    StarterStore starters;
    bool first_battle;  // whether its first battle is a wild one that we find and edit
    std::size_t trainer_count;
    // The rival carries the starter line of slot (player's slot + rival_step) mod 3.
    unsigned rival_step;
    std::span<const RivalBattle> battles;  // in the game's order
    std::span<const Build> builds;
    // Whether a known build's table stands where the game's code is not found at all.
    bool known_tables_stand;
    std::span<const DataTables> data_tables;
    // Items 0 to item_count - 1; the game takes a higher number for item 0.
    std::uint16_t item_count;
    // The highest form of a starter line that any rival battle carries.
    unsigned last_form() const;
};

// The game of a game code by its first three letters, in any language; none for another game.
const Game* game_of(std::string_view game_code);

// The rival's name as the German games give it where the player does not name the rival: Brendan
// or, for a May copy, Maike; none in a game whose battles have no May copy (FireRed, LeafGreen).
std::optional<std::string_view> rival_name(const Game& game, bool may);

// The starter slot whose line the rival carries against the player's slot.
constexpr unsigned rival_slot(const Game& game, unsigned player_slot) {
    return (player_slot + game.rival_step) % 3;
}

}  // namespace kestrivo::rom
