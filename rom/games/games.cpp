#include "rom/games/games.h"

#include <algorithm>

namespace kestrivo::rom {

namespace {

// Where the retail builds we know keep their code, checked on the English builds; of the Japanese
// ones only the table is known.
constexpr std::array<Build, 8> ruby_sapphire_builds{{
    // clang-format off
//   title           lang ver table     function  level call first    trainers  trainer table evolutions
    {"POKEMON RUBY", 'J', 0,  0x3D25C8, {}},
    {"POKEMON SAPP", 'J', 0,  0x3D25AC, {}},
    {"POKEMON RUBY", 'E', 0,  0x3F76C4, BuildCode{0x109E50, 0x8219A,  0x0B8EC, 0x81F54,  0x1F04FC,     0x203B68}},
    {"POKEMON SAPP", 'E', 0,  0x3F771C, BuildCode{0x109E50, 0x8219A,  0x0B8EC, 0x81F54,  0x1F048C,     0x203AF8}},
    {"POKEMON RUBY", 'E', 1,  0x3F76E0, BuildCode{0x109E70, 0x821BA,  0x0B8EC, 0x81F74,  0x1F0514,     0x203B80}},
    {"POKEMON SAPP", 'E', 1,  0x3F773C, BuildCode{0x109E70, 0x821BA,  0x0B8EC, 0x81F74,  0x1F04A4,     0x203B10}},
    {"POKEMON RUBY", 'E', 2,  0x3F76E0, BuildCode{0x109E70, 0x821BA,  0x0B8EC, 0x81F74,  0x1F0514,     0x203B80}},
    {"POKEMON SAPP", 'E', 2,  0x3F773C, BuildCode{0x109E70, 0x821BA,  0x0B8EC, 0x81F74,  0x1F04A4,     0x203B10}},
    // clang-format on
}};

constexpr std::array<Build, 1> emerald_builds{{
    {"POKEMON EMER", 'E', 0, 0x5B1DF8,
     BuildCode{0x133EDC, 0xB116A, 0x32706, 0xB0DE8, 0x310030, 0x32531C}},
}};

// Checked on the English builds.
constexpr std::array<DataTables, 6> ruby_sapphire_data{{
    // clang-format off
//   title           lang ver base stats type names type chart items     font      Oak's messages
    {"POKEMON RUBY", 'E', 0,  0x1FEC18,  0x1F9870,  0x1F9720,  0x3C5564,  0, {}},
    {"POKEMON RUBY", 'E', 1,  0x1FEC30,  0x1F9888,  0x1F9738,  0x3C5580,  0, {}},
    {"POKEMON RUBY", 'E', 2,  0x1FEC30,  0x1F9888,  0x1F9738,  0x3C5580,  0, {}},
    {"POKEMON SAPP", 'E', 0,  0x1FEBA8,  0x1F9800,  0x1F96B0,  0x3C55BC,  0, {}},
    {"POKEMON SAPP", 'E', 1,  0x1FEBC0,  0x1F9818,  0x1F96C8,  0x3C55DC,  0, {}},
    {"POKEMON SAPP", 'E', 2,  0x1FEBC0,  0x1F9818,  0x1F96C8,  0x3C55DC,  0, {}},
    // clang-format on
}};

constexpr std::array<DataTables, 1> emerald_data{{
    {"POKEMON EMER", 'E', 0, 0x3203CC, 0x31AE38, 0x31ACE8, 0x5839A0, 0, {}},
}};

// A base-stats table is confirmed only with the count of a name table confirmed at its known
// place, which FireRed and LeafGreen do not have here: their base stats are searched with the
// names.
constexpr std::array<DataTables, 4> firered_leafgreen_data{{
    // clang-format off
    {"POKEMON FIRE", 'E', 0,  0x254784,  0x24F1A0,  0x24F050,  0x3DB028,  0x217618, {0x18E272, 0x18E207, 0x18E194}},
    {"POKEMON FIRE", 'E', 1,  0x2547F4,  0x24F210,  0x24F0C0,  0x3DB098,  0x217688, {0x18E2EA, 0x18E27F, 0x18E20C}},
    {"POKEMON LEAF", 'E', 0,  0x254760,  0x24F17C,  0x24F02C,  0x3DAE64,  0x2175F4, {0x18E24E, 0x18E1E3, 0x18E170}},
    {"POKEMON LEAF", 'E', 1,  0x2547D0,  0x24F1EC,  0x24F09C,  0x3DAED4,  0x217664, {0x18E2C6, 0x18E25B, 0x18E1E8}},
    // clang-format on
}};

// Brendan's and May's trainers, checked on the English builds.
constexpr std::array<RivalBattle, 4> ruby_sapphire_battles{{
    {"Route 103", 0, {523, 526, 520}, {{532, 535, 529}}},
    {"Route 110", 1, {524, 527, 521}, {{533, 536, 530}}},
    {"Route 119", 1, {525, 528, 522}, {{534, 537, 531}}},
    {"Seegrasulb City", 1, {662, 663, 661}, {{665, 666, 664}}},
}};

// Emerald adds the battle in Rustboro.
constexpr std::array<RivalBattle, 5> emerald_battles{{
    {"Route 103", 0, {523, 526, 520}, {{532, 535, 529}}},
    {"Metarost City", 0, {592, 599, 593}, {{768, 769, 600}}},
    {"Route 110", 1, {524, 527, 521}, {{533, 536, 530}}},
    {"Route 119", 1, {525, 528, 522}, {{534, 537, 531}}},
    {"Seegrasulb City", 1, {662, 663, 661}, {{665, 666, 664}}},
}};

// The same trainers in all four English builds of FireRed and LeafGreen. The form follows the
// battle, not the level: the party in Cerulean City is level 18 and still the first form.
constexpr std::array<RivalBattle, 9> firered_leafgreen_battles{{
    {"Labor", 0, {328, 327, 326}, {}},
    {"Route 22", 0, {331, 330, 329}, {}},
    {"Azuria City", 0, {334, 333, 332}, {}},
    {"M.S. Anne", 1, {428, 427, 426}, {}},
    {"Pokémon-Turm", 1, {431, 430, 429}, {}},
    {"Silph Co.", 2, {434, 433, 432}, {}},
    {"Route 22, später", 2, {437, 436, 435}, {}},
    {"Pokémon-Liga", 2, {440, 439, 438}, {}},
    {"Pokémon-Liga, Revanche", 2, {741, 740, 739}, {}},
}};

// Ruby and Sapphire: the title chooses the known build, so a Sapphire code under Ruby's title is
// Ruby's build. FireRed and LeafGreen: the first battle is the rival's, and the rival takes the
// ball whose species beats the player's, the slot before it; their trainer table holds at least
// the champion's rematch (741). Their builds are searched: where their trainer and evolution
// functions lie is not known here.
constexpr std::array<Game, 3> games{{
    // clang-format off
//   letters         starters                    first battle trainers rival step battles
//   builds                known tables stand data tables          items
    {{"AXV", "AXP"}, StarterStore::table,        true,        694,     1,         ruby_sapphire_battles,
     ruby_sapphire_builds, true,              ruby_sapphire_data,     349},
    {{"BPE", "BPE"}, StarterStore::table,        true,        855,     1,         emerald_battles,
     emerald_builds,       false,             emerald_data,           377},
    {{"BPR", "BPG"}, StarterStore::ball_scripts, false,       742,     2,         firered_leafgreen_battles,
     {},                   false,             firered_leafgreen_data, 375},
    // clang-format on
}};

// The first three letters of a game code name the game, the last one the language.
constexpr std::size_t game_letters = 3;
constexpr std::size_t code_letters = 4;

}  // namespace

unsigned Game::last_form() const {
    unsigned last = 0;
    for (const RivalBattle& battle : battles) last = std::max(last, battle.form);
    return last;
}

std::optional<std::string_view> rival_name(const Game& game, bool may) {
    const bool two_rivals = std::any_of(game.battles.begin(), game.battles.end(),
                                        [](const RivalBattle& battle) { return battle.may; });
    if (!two_rivals) return std::nullopt;
    return may ? "Maike" : "Brendan";
}

const Game* game_of(std::string_view game_code) {
    if (game_code.size() != code_letters) return nullptr;
    const std::string_view letters = game_code.substr(0, game_letters);
    for (const Game& game : games) {
        if (std::find(game.letters.begin(), game.letters.end(), letters) != game.letters.end()) {
            return &game;
        }
    }
    return nullptr;
}

}  // namespace kestrivo::rom
