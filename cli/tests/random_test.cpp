// kestrivo-cli's random starters: show draws, set writes the draw, the same seed draws the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/command_line.h"
#include "rom/files/file.h"
#include "rom/games/identity.h"
#include "rom/species/draw.h"
#include "rom/species/species_data.h"
#include "species_art.h"
#include "test_support.h"

namespace kestrivo::cli {
namespace {

namespace t = kestrivo::testing;

constexpr std::uint32_t ruby_table = 0x3F76C4;  // English Ruby 1.0's starter table

// The exit status and the text written to standard output and standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class RandomStarters : public ::testing::Test {
  protected:
    void SetUp() override {
        // English Ruby 1.0 with names, base stats, type names and chart, and six lines of three:
        // Bulbasaur's, Charmander's and Squirtle's types and the retail starters' stats.
        t::make_rom(rom, "POKEMON RUBY", "AXVE", 0, 8 * 1024 * 1024);
        t::place_retail_code(rom, t::ruby_1_0);
        // The retail table: 277, 280 and 283, low byte first.
        t::poke(rom, ruby_table, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});
        t::place_species(rom, t::ruby_1_0_species, 0x400000);
        // Each first value gets first → first + 1 → first + 2, so 1, 4, 7, 277, 280 and 283 each
        // begin a line of three.
        for (const int first : {1, 4, 7, 277, 280, 283}) {
            t::place_evolution(rom, t::ruby_1_0.evolution_table, static_cast<std::uint16_t>(first),
                               static_cast<std::uint16_t>(first + 1));
            t::place_evolution(rom, t::ruby_1_0.evolution_table, static_cast<std::uint16_t>(first + 1),
                               static_cast<std::uint16_t>(first + 2));
        }
        // Snapshot of the ROM, used later to show that refused or read-only runs change nothing.
        bytes = t::read_bytes(rom);
    }

    Outcome run(const std::vector<std::string>& arguments) const {
        std::ostringstream out;
        std::ostringstream err;
        // Runs the program in-process with captured streams and the species file shipped with the
        // build.
        const int status = cli::run(arguments, out, err, KESTRIVO_SHIPPED_SPECIES_FILE);
        return {status, out.str(), err.str()};
    }

    // What the draw of rom/ gives for this ROM.
    rom::Starters expected(const rom::DrawRules& rules, std::uint32_t seed) const {
        // Opens the ROM apart from the program and calls draw_starters with the same rules and
        // seed, so the test compares the command line with the library's own draw rather than with
        // fixed values. std::get throws if the draw gives anything but Starters.
        rom::Result<rom::File> file = rom::File::open(rom, rom::OpenMode::read_only);
        const rom::Result<rom::Identity> identity = rom::identify(*file);
        const rom::Result<rom::SpeciesData> data = rom::read_species_data(*file, *identity);
        const auto drawn = rom::draw_starters(*data, rules, seed, *rom::game_of("AXVE"));
        return std::get<rom::Starters>(drawn);
    }

    t::TempDir dir;
    std::filesystem::path rom = dir / "rom.gba";
    std::vector<std::uint8_t> bytes;
};

TEST_F(RandomStarters, ShowListsTheDrawAndSetWritesIt) {
    // The library rules that --forms all and --types circle are expected to give.
    const rom::DrawRules rules{.species = rom::SpeciesRule::all, .no_legendaries = true,
                               .types = rom::TypeRule::circle};
    // A seed above 2^31 but within 0 to 4294967295, the range the program accepts.
    const rom::Starters drawn = expected(rules, 4000000000u);
    const std::vector<std::string> rule_options{"--random", "--forms", "all", "--types", "circle",
                                                "--seed", "4000000000"};

    std::vector<std::string> show{"show", "--json", rom.string()};
    show.insert(show.end(), rule_options.begin(), rule_options.end());
    const Outcome shown = run(show);
    ASSERT_EQ(shown.status, done) << shown.err;
    // The JSON output is an array with one entry for the ROM.
    const nlohmann::json random = nlohmann::json::parse(shown.out)[0]["random"];
    EXPECT_EQ(random["seed"], 4000000000u);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(random["starters"][slot]["value"], drawn[slot]) << slot;
        EXPECT_EQ(random["starters"][slot]["name"], "SPECIES" + std::to_string(drawn[slot]));
    }
    // show must not write to the ROM.
    EXPECT_EQ(t::read_bytes(rom), bytes);

    std::vector<std::string> set{"set", rom.string()};
    set.insert(set.end(), rule_options.begin(), rule_options.end());
    const Outcome written = run(set);
    ASSERT_EQ(written.status, done) << written.err;
    // The summary goes to standard error and names the seed and the drawn values.
    EXPECT_NE(written.err.find("Zufällige Starter mit Startwert 4000000000: " +
                               std::to_string(drawn[0]) + " SPECIES" + std::to_string(drawn[0]) +
                               ", " + std::to_string(drawn[1])),
              std::string::npos)
        << written.err;
    // The expected table: the snapshot's six bytes, with each drawn value stored low byte first at
    // 2 × slot.
    std::vector<std::uint8_t> table(bytes.begin() + ruby_table, bytes.begin() + ruby_table + 6);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        table[2 * slot] = static_cast<std::uint8_t>(drawn[slot]);
        table[2 * slot + 1] = static_cast<std::uint8_t>(drawn[slot] >> 8);
    }
    const std::vector<std::uint8_t> now = t::read_bytes(rom);
    EXPECT_EQ(std::vector<std::uint8_t>(now.begin() + ruby_table, now.begin() + ruby_table + 6),
              table);
}

// Without --seed one is drawn and named; given again, it draws the same three.
TEST_F(RandomStarters, TheSeedNamedDrawsTheSameAgain) {
    const Outcome first = run({"show", rom.string(), "--random"});
    ASSERT_EQ(first.status, done) << first.err;
    const std::size_t at = first.out.find("Zufällig:  Startwert ");
    ASSERT_NE(at, std::string::npos) << first.out;
    // The whole seed line up to, but not including, its newline.
    const std::string line = first.out.substr(at, first.out.find('\n', at) - at);
    // 10 is the length of Startwert and its space. The seed runs from there to the next colon.
    const std::size_t from = line.find("Startwert ") + 10;
    const std::string seed = line.substr(from, line.find(':', from) - from);
    const Outcome again = run({"show", rom.string(), "--random", "--seed", seed});
    // The same line, newline included, must appear again.
    EXPECT_NE(again.out.find(line + "\n"), std::string::npos) << line << '\n' << again.out;
}

TEST_F(RandomStarters, RefusalsChangeNothing) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::vector<Case> cases{
        // Lines of three by default: none is dark.
        {{"set", "{rom}", "--random", "--type", "dark"}, rom_unusable,
         "die Regel „Ein Typ für alle drei: DARK“ erfüllen"},
        {{"set", "{rom}", "--random", "--forms", "all", "--type", "FAIRY"}, usage_error,
         "--type „FAIRY“: Diesen Typ kennt die ROM nicht. Ihre Typen: NORMAL, FIGHT,"},
        {{"set", "{rom}", "--random", "--types", "circle", "--type", "FIRE"}, usage_error,
         "--type gilt nur mit --types same."},
        {{"set", "{rom}", "--random", "--forms", "some"}, usage_error,
         "--forms „some“: Die Regel ist all, first, evolving oder three."},
        {{"set", "{rom}", "--random", "--seed", "4294967296"}, usage_error,
         "Der Startwert ist eine Zahl von 0 bis 4294967295."},
        {{"set", "{rom}", "--random", "--seed"}, usage_error, "Nach --seed fehlt die Zahl."},
        {{"set", "{rom}", "--balanced", "1", "2", "3"}, usage_error, "gelten nur mit --random"},
        {{"set", "{rom}", "--random", "1", "2", "3"}, usage_error, "keine Pokémon"},
        {{"show", "{rom}", "--random", "--forms", "all", "--type", "LIGHT", "--no-dual-types",
          "--balanced"},
         usage_error, "--type „LIGHT“"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // {rom} stands for this test's ROM path.
        for (std::string& argument : arguments) {
            if (argument == "{rom}") argument = rom.string();
        }
        const Outcome outcome = run(arguments);
        // The last argument names the case in a failure.
        EXPECT_EQ(outcome.status, c.status) << arguments.back() << '\n' << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // Every refusal leaves the ROM byte for byte as it was set up.
        EXPECT_EQ(t::read_bytes(rom), bytes);
    }
}

}  // namespace
}  // namespace kestrivo::cli
