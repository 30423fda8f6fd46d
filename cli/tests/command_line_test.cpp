/*
 * Runs cli::run end to end on argument vectors with string streams, then checks its exit status,
 * its stdout, its stderr and the bytes left on disk. Before each test the CommandLine fixture
 * builds three ROM files in a fresh temporary folder: an English Ruby with a starter table at a
 * known offset, a ROM with no table, and a German Ruby whose code leads to the table, a level byte
 * and a first battle. It records their bytes so that expect_nothing_written can show that a
 * refused or patch-only run left both the files and the folder as they were. run replaces "{dir}"
 * with that folder, and set_into_copy gives the bytes a direct set writes, which a patch applied
 * with apply_ips or apply_bps must reproduce. FaultyFileSystem objects count or fail file calls
 * for as long as they live, and so drive the read, write and flush failure paths.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/commands.h"
#include "faulty_file_system.h"
#include "patch_reader.h"
#include "rom/edits/oak_changes.h"
#include "rom/games/evolutions.h"
#include "rom/games/games.h"
#include "rom/games/oak_words.h"
#include "rom/games/rival.h"
#include "rom/games/starter_code.h"
#include "species_art.h"
#include "test_support.h"

namespace kestrivo::cli {
namespace {

using kestrivo::testing::Call;
using kestrivo::testing::TempDir;

// Offset of the starter table in the fixture's rom.gba. The JSON output reports the same number in
// decimal, 4159172.
constexpr std::uint32_t ruby_table = 0x3F76C4;  // English Ruby 1.0
// 4 MiB, that is 0x400000 bytes, so the six table bytes at 0x3F76C4 lie inside the file.
constexpr std::uint64_t rom_size = 4 * 1024 * 1024;
// Treecko, Torchic and Mudkip: list positions 276, 279 and 282, so values 277, 280 and 283.
const std::vector<std::uint8_t> hoenn_starters{0x15, 0x01, 0x18, 0x01, 0x1B, 0x01};
// A German Ruby whose code gives the table and the level: the level byte lies before the table.
constexpr std::uint32_t level_rom_function = 0x1000;
// Where the fixture places a call into the starter function that carries level 5. Show reports
// that level as "Level: 5".
constexpr std::uint32_t level_rom_call = 0x2000;
// The level byte sits a fixed distance past the call, so --level 42 is expected to change exactly
// this byte.
constexpr std::uint32_t level_rom_level = level_rom_call + rom::level_after_call;
// The table that the code at level_rom_function points to. Show prints it as 0x3000 and JSON as
// table_offset 12288.
constexpr std::uint32_t level_rom_table = 0x3000;
// first_battle_bytes(143, 2) goes here, and show reads it back as "286 Poochyena, Level 2".
// Zigzagoon later follows the same pattern: 144 in the bytes, 288 on screen.
constexpr std::uint32_t level_rom_battle = 0x4000;  // Poochyena at level 2

// What one cli::run call gave back: the exit status and all the text written to stdout and stderr.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Professor Oak's words at the three balls as show prints them.
std::string oak_lines(const std::array<std::string, 3>& words) {
    // Builds the exact tail that show prints, so a test can compare it with ends_with.
    std::string lines;
    for (std::size_t ball = 0; ball < words.size(); ++ball) {
        // Balls are counted from 1 in the output, so index 0 prints as "Eich, Ball 1: ".
        lines += "Eich, Ball " + std::to_string(ball + 1) + ": " + words[ball] + "\n";
    }
    return lines;
}

// The lines of a text that speak of Professor Oak.
std::vector<std::string> oak_notes(const std::string& text) {
    // Filters both show's stdout and set's stderr. An empty result means that set left no note
    // about the words.
    std::vector<std::string> notes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A plain substring match, so every line with "Eich" anywhere in it counts, whether it is
        // a show line or an error note.
        if (line.find("Eich") != std::string::npos) notes.push_back(line);
    }
    return notes;
}

// Fixture: each test gets its own TempDir, so files written by one test never reach another, and
// SetUp rebuilds all three ROMs.
class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // make_rom takes the title, the game code, the version and the size. Show prints them back
        // as Titel, Sprache (English for AXVE) and "Version: 0".
        kestrivo::testing::make_rom(rom, "POKEMON RUBY", "AXVE", 0, rom_size);
        // The three starters as little-endian 16-bit values: 0x15, 0x01 is 0x0115, which is 277,
        // Treecko.
        kestrivo::testing::poke(rom, ruby_table, hoenn_starters);
        kestrivo::testing::place_table_word(rom, 0, ruby_table);
        // A 1 MiB file whose title and code show prints back, but for which "keine
        // Starter-Tabelle" is reported.
        kestrivo::testing::make_rom(unknown, "POKEMON PINB", "BPPE", 0, 1024 * 1024);
        // Snapshots are taken after every poke, so later comparisons are made against the prepared
        // ROM, not against bare make_rom output.
        rom_bytes = kestrivo::testing::read_bytes(rom);
        unknown_bytes = kestrivo::testing::read_bytes(unknown);
        // The code ends in D and shows as "Deutsch". 1 MiB is enough because nothing is placed
        // past the battle bytes at 0x4000.
        kestrivo::testing::make_rom(leveled, "POKEMON RUBY", "AXVD", 0, 1024 * 1024);
        // The starter function at 0x1000 points to the table at 0x3000. This is how show finds the
        // table without a fixed offset.
        kestrivo::testing::place_starter_code(leveled, level_rom_function, level_rom_table);
        // A call at 0x2000 into that function with level 5. The level byte lies at
        // level_rom_level, and --level rewrites only that byte.
        kestrivo::testing::place_level_call(leveled, level_rom_call, level_rom_function, 5);
        kestrivo::testing::poke(leveled, level_rom_table, hoenn_starters);
        kestrivo::testing::poke(leveled, level_rom_battle,
                                kestrivo::testing::first_battle_bytes(143, 2));
        // Taken last, after the battle bytes, so the snapshot holds the whole prepared ROM.
        leveled_bytes = kestrivo::testing::read_bytes(leveled);
    }

    // Runs the command line; "{dir}" in an argument stands for the test's folder.
    Outcome run(std::vector<std::string> arguments) const {
        // The arguments are taken by value, so a caller's vector keeps its "{dir}" placeholders
        // and can be run again.
        for (std::string& argument : arguments) {
            // Only the first "{dir}" in an argument is replaced. 5 is the length of "{dir}".
            if (const std::size_t at = argument.find("{dir}"); at != std::string::npos) {
                argument.replace(at, 5, dir.path().string());
            }
        }
        std::ostringstream out;
        std::ostringstream err;
        // The shipped species file is the default name list. A --species argument replaces it, as
        // the none.ini cases show, where no name resolves.
        const int status = cli::run(arguments, out, err, KESTRIVO_SHIPPED_SPECIES_FILE);
        // Returned by value, so each call's output stands alone and is never mixed with an earlier
        // run's.
        return {status, out.str(), err.str()};
    }

    // Neither ROM changed and no other file came into the folder.
    void expect_nothing_written(const std::vector<std::string>& more_files = {}) const {
        // All three ROMs are checked on every call, even though a case names only one of them, so
        // a write to the wrong file shows up.
        EXPECT_EQ(kestrivo::testing::read_bytes(rom), rom_bytes);
        EXPECT_EQ(kestrivo::testing::read_bytes(unknown), unknown_bytes);
        EXPECT_EQ(kestrivo::testing::read_bytes(leveled), leveled_bytes);
        // The fixture's own files. more_files adds those that a test may leave behind, such as a
        // patch or a link.
        std::vector<std::string> names{"level.gba", "rom.gba", "unknown.gba"};
        names.insert(names.end(), more_files.begin(), more_files.end());
        // Sorted because folder_names sorts and directory iteration order is unspecified. Any
        // extra or missing file breaks the equality.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folder_names(), names);
    }

    std::vector<std::string> folder_names() const {
        std::vector<std::string> names;
        // Lists only the top level of the folder; files inside a subfolder such as "patches" are
        // not seen.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted so that comparisons do not depend on the order in which the file system lists
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The ROM as set writes it, in a copy.
    std::vector<std::uint8_t> set_into_copy(const std::filesystem::path& original,
                                            const std::vector<std::string>& species) const {
        // The copy lives in the test folder and is removed before returning, so later folder
        // checks find no stray file.
        const std::filesystem::path copy = dir / "copy.gba";
        // copy_file fails if the target exists, so two set_into_copy calls in a row depend on the
        // remove below.
        std::filesystem::copy_file(original, copy);
        std::vector<std::string> arguments{"set", copy.string()};
        arguments.insert(arguments.end(), species.begin(), species.end());
        // A non-fatal check: if set fails, the copy's bytes are still returned and the caller's
        // comparison shows what differs.
        EXPECT_EQ(run(arguments).status, done);
        std::vector<std::uint8_t> bytes = kestrivo::testing::read_bytes(copy);
        // Removed even when set failed, so the next call's copy_file does not hit an existing
        // file.
        std::filesystem::remove(copy);
        return bytes;
    }

    // Declared before the paths because their initializers use dir. Members are initialized in
    // declaration order, so moving this below them would read an unconstructed TempDir.
    TempDir dir;
    std::filesystem::path rom = dir / "rom.gba";
    std::filesystem::path unknown = dir / "unknown.gba";  // a ROM with no starter table we know
    std::vector<std::uint8_t> rom_bytes;
    std::vector<std::uint8_t> unknown_bytes;
    std::filesystem::path leveled = dir / "level.gba";  // its code gives the table and the level
    std::vector<std::uint8_t> leveled_bytes;
};

// Every case must leave each ROM and the folder unchanged. Messages are matched as substrings, not
// whole lines.
TEST_F(CommandLine, ArgumentsThatDoNothing) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // on stderr, or on stdout for the status 0
    };
    // The cases cover help and version, a missing or unknown command, unknown options, wrong
    // starter counts, the range 0 to 65535, operands after "--", opponent and level bounds, patch
    // name and format conflicts, and ROMs that are missing, a folder, or lack a table, level or
    // first battle. Numbered paths stay relative to {dir}.
    const Case cases[] = {
        {{"--help"},
         done,
         "kestrivo-cli set ROM SPECIES SPECIES SPECIES [--level N] [--item ITEM]"},
        {{"show", "--help"}, done, "Aufruf:"},
        {{"--version"}, done, "kestrivo-cli 0.1.0\n"},
        {{}, usage_error, "Es fehlt ein Befehl"},
        {{"frobnicate", "{dir}/rom.gba"}, usage_error, "Unbekannter Befehl „frobnicate“"},
        {{"show"}, usage_error, "show braucht mindestens eine ROM"},
        {{"show", "--json"}, usage_error, "show braucht mindestens eine ROM"},
        {{"show", "--frob", "{dir}/rom.gba"}, usage_error, "Unbekannte Option „--frob“"},
        {{"set", "{dir}/rom.gba", "1", "2"}, usage_error, "genau drei Pokémon"},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "4"}, usage_error, "genau drei Pokémon"},
        {{"set", "{dir}/rom.gba", "Treeko", "1", "2"},
         usage_error,
         "Unbekanntes Pokémon „Treeko“. Meinten Sie Treecko"},
        {{"set", "{dir}/rom.gba", "1", "65536", "2"}, usage_error, "nicht zwischen 0 und 65535"},
        {{"set", "{dir}/rom.gba", "1", "2", "-1"}, usage_error, "nicht zwischen 0 und 65535"},
        // After "--" everything is an operand, also after other operands.
        {{"set", "{dir}/rom.gba", "1", "--", "-2", "3"}, usage_error, "Die Zahl -2 liegt nicht"},
        {{"set", "{dir}/rom.gba", "--", "1", "2", "--json"},
         usage_error,
         "Unbekanntes Pokémon „--json“"},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--opponent", "511"},
         usage_error,
         "Der erste Gegner muss ein Pokémon von 0 bis 510 sein."},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--opponent-level", "0"},
         usage_error,
         "--opponent-level „0“: Das Level muss zwischen 1 und 100 liegen."},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--opponent"},
         usage_error,
         "Nach --opponent fehlt das Pokémon."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--opponent", "Zigzagoon"},
         rom_unusable,
         "rom.gba: In dieser ROM wurde der erste Kampf nicht gefunden. Es wurde nichts "
         "gespeichert."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--opponent-level", "3", "--patch", "{dir}/s.bps"},
         rom_unusable,
         "der erste Kampf nicht gefunden"},
        // The species file does not exist, so no name is known.
        {{"set", "{dir}/rom.gba", "1", "Torchic", "2", "--species", "{dir}/none.ini"},
         usage_error,
         "Unbekanntes Pokémon „Torchic“"},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "{dir}/starters.txt"},
         usage_error,
         ".ips oder .bps"},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch"},
         usage_error,
         "Nach --patch fehlt der Dateiname"},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", ""}, usage_error, ".ips oder .bps"},
        // The standard output has no name to say the format.
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "-"},
         usage_error,
         "Ein Patch auf die Standardausgabe braucht --patch-format ips oder --patch-format bps."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "-", "--patch-format", "ups"},
         usage_error,
         "--patch-format „ups“: Das Format ist ips oder bps."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "{dir}/s.ips", "--patch-format", "bps"},
         usage_error,
         "--patch-format „bps“ widerspricht dem Dateinamen"},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch-format", "bps"},
         usage_error,
         "--patch-format gilt nur zusammen mit --patch."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "-", "--patch-format"},
         usage_error,
         "Nach --patch-format fehlt das Format"},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--level", "0"},
         usage_error,
         "--level „0“: Das Level muss zwischen 1 und 100 liegen."},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--level", "101"},
         usage_error,
         "--level „101“: Das Level muss zwischen 1 und 100 liegen."},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--level", "5.0"},
         usage_error,
         "--level „5.0“: Das Level muss zwischen 1 und 100 liegen."},
        {{"set", "{dir}/level.gba", "1", "2", "3", "--level"},
         usage_error,
         "Nach --level fehlt die Zahl."},
        // The level of a ROM whose level byte was not found: not even the table is written.
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--level", "5"},
         rom_unusable,
         "In dieser ROM wurde kein Level gefunden. Es wurde nichts gespeichert."},
        {{"set", "{dir}/rom.gba", "1", "2", "3", "--level", "5", "--patch", "{dir}/s.ips"},
         rom_unusable,
         "kein Level gefunden"},
        {{"show", "{dir}/rom.gba", "--species"}, usage_error, "Nach --species fehlt"},
        // A missing ROM is never created; one without a table is never touched.
        {{"set", "{dir}/missing.gba", "1", "2", "3"},
         rom_unusable,
         "missing.gba: Die Datei konnte nicht geöffnet werden."},
        {{"set", "{dir}/unknown.gba", "1", "2", "3"},
         rom_unusable,
         "keine Starter-Tabelle gefunden"},
        {{"set", "{dir}/unknown.gba", "1", "2", "3", "--patch", "{dir}/s.bps"},
         rom_unusable,
         "keine Starter-Tabelle gefunden"},
        {{"set", "{dir}", "1", "2", "3"}, rom_unusable, "nicht geöffnet werden"},  // a folder
    };
    // Each case runs on the same fixture files. This works only because no case may write
    // anything, which expect_nothing_written checks.
    for (const Case& c : cases) {
        std::string line;
        // The whole argument line becomes the trace, so a failure names the exact call.
        for (const std::string& argument : c.arguments) line += argument + ' ';
        SCOPED_TRACE(line);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Status done means help or version text: the message must be on stdout and stderr must
        // stay empty.
        if (c.status == done) {
            EXPECT_NE(outcome.out.find(c.message), std::string::npos) << outcome.out;
            EXPECT_EQ(outcome.err, "");
        } else {
            // Every refusal writes only to stderr. stdout must stay empty, so nothing half-printed
            // precedes an error.
            EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
            EXPECT_EQ(outcome.out, "");
        }
        // Checked after every case, so a single write to any ROM, or a new file such as a patch,
        // fails the case that made it.
        expect_nothing_written();
    }
}

TEST_F(CommandLine, ShowPrintsABlockPerRomAndGoesOnAfterAFailure) {
    // The third starter becomes 0x0200, that is 512. show prints the bare number with no name
    // after it.
    kestrivo::testing::poke(rom, ruby_table + 4, {0x00, 0x02});  // 512: no name in the window
    const Outcome outcome =
        run({"show", "{dir}/rom.gba", "{dir}/missing.gba", "{dir}/unknown.gba", "{dir}/level.gba"});
    // One ROM that cannot be used makes the whole run rom_unusable, even though the others were
    // still printed.
    EXPECT_EQ(outcome.status, rom_unusable);
    const std::string folder = dir.path().string();
    // rom.gba has no level, so item and first battle are not found. missing.gba prints only its
    // Datei line. unknown.gba stops after "Tabelle: keine". level.gba prints every field.
    const std::string expected[] = {
        "Datei:     " + folder + "/rom.gba\n",
        "Titel:     POKEMON RUBY\n",
        "Sprache:   Englisch\n",
        "Version:   0\n",
        "Tabelle:   0x3F76C4\n",
        "Starter 1: 277 Treecko\n",
        "Starter 2: 280 Torchic\n",
        "Starter 3: 512\n",
        "Level:     keins\n",
        "Item:      nicht gefunden\n",
        "Erster Gegner: In dieser ROM wurde der erste Kampf nicht gefunden.\n",
        "Rivale: nicht gefunden\n",
        "\n",
        "Datei:     " + folder + "/missing.gba\n",
        "\n",
        "Datei:     " + folder + "/unknown.gba\n",
        "Titel:     POKEMON PINB\n",
        "Sprache:   BPPE\n",
        "Version:   0\n",
        "Tabelle:   keine\n",
        "\n",
        "Datei:     " + folder + "/level.gba\n",
        "Titel:     POKEMON RUBY\n",
        "Sprache:   Deutsch\n",
        "Version:   0\n",
        "Tabelle:   0x3000\n",
        "Starter 1: 277 Treecko\n",
        "Starter 2: 280 Torchic\n",
        "Starter 3: 283 Mudkip\n",
        "Level:     5\n",
        "Item:      keins\n",
        "Erster Gegner: 286 Poochyena, Level 2\n",
        "Rivale: nicht gefunden\n",
    };
    std::string lines;
    for (const std::string& line : expected) lines += line;
    EXPECT_EQ(outcome.out, lines);
    // The errors for missing.gba and unknown.gba go to stderr, each prefixed "kestrivo-cli: " and
    // in the same order as the blocks.
    EXPECT_EQ(outcome.err,
              "kestrivo-cli: " + folder +
                  "/missing.gba: Die Datei konnte nicht geöffnet werden.\n" + "kestrivo-cli: " +
                  folder + "/unknown.gba: In dieser ROM wurde keine Starter-Tabelle gefunden.\n");
    // show never creates the file it was given.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.gba"));
}

TEST_F(CommandLine, ShowJsonHasTheAgreedKeysInOrder) {
    const Outcome outcome = run({"show", "--json", "{dir}/rom.gba", "{dir}/missing.gba",
                                 "{dir}/unknown.gba", "{dir}/level.gba"});
    // Again rom_unusable because two of the four ROMs fail, but every ROM still gets an object.
    EXPECT_EQ(outcome.status, rom_unusable);
    const std::string folder = dir.path().string();
    // Both sides are ordered_json, whose objects compare entry by entry in insertion order, so a
    // key out of place fails as surely as a wrong value.
    nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"([
        {"path": "rom.gba", "title": "POKEMON RUBY", "language": "Englisch", "version": 0,
         "table_offset": 4159172, "ball_scripts": null,
         "starters": [{"value": 277, "name": "Treecko"}, {"value": 280, "name": "Torchic"},
                      {"value": 283, "name": "Mudkip"}],
         "level": null, "item": null, "first_battle": null, "rival": null, "oak": null},
        {"path": "missing.gba", "title": null, "language": null, "version": null,
         "table_offset": null, "ball_scripts": null, "starters": null, "level": null,
         "item": null, "first_battle": null, "rival": null, "oak": null,
         "error": "Die Datei konnte nicht geöffnet werden."},
        {"path": "unknown.gba", "title": "POKEMON PINB", "language": "BPPE", "version": 0,
         "table_offset": null, "ball_scripts": null, "starters": null, "level": null,
         "item": null, "first_battle": null, "rival": null, "oak": null,
         "error": "In dieser ROM wurde keine Starter-Tabelle gefunden."},
        {"path": "level.gba", "title": "POKEMON RUBY", "language": "Deutsch", "version": 0,
         "table_offset": 12288, "ball_scripts": null,
         "starters": [{"value": 277, "name": "Treecko"}, {"value": 280, "name": "Torchic"},
                      {"value": 283, "name": "Mudkip"}],
         "level": 5, "item": {"value": 0, "name": null},
         "first_battle": {"value": 286, "name": "Poochyena", "level": 2}, "rival": null,
         "oak": null}
    ])");
    // The expected paths are written relative and get the folder prefixed here, because the output
    // repeats each path as it was given.
    for (auto& object : expected) object["path"] = folder + "/" + object["path"].get<std::string>();
    // Parsing the whole output also proves that stdout holds one JSON array and nothing else.
    EXPECT_EQ(nlohmann::ordered_json::parse(outcome.out), expected) << outcome.out;
}

TEST_F(CommandLine, ShowWithoutTheSpeciesFileGivesValuesOnly) {
    // none.ini does not exist. show still succeeds and gives values without names instead of
    // refusing.
    const Outcome outcome = run({"show", "--json", "--species", "{dir}/none.ini", "{dir}/rom.gba"});
    EXPECT_EQ(outcome.status, done);
    const nlohmann::json shown = nlohmann::json::parse(outcome.out);
    // value 277 stays, while name becomes null because no species list could be read.
    EXPECT_EQ(shown[0]["starters"][0], nlohmann::json::parse(R"({"value": 277, "name": null})"));
    // The unreadable species file is still reported on stderr, even though the status is done.
    EXPECT_NE(outcome.err.find("none.ini: Die Datei konnte nicht geöffnet werden."),
              std::string::npos);
}

TEST_F(CommandLine, SetWritesTheSixBytesAndNothingElse) {
    // A byte order mark, CRLF line ends and an accented capital, all of which the name lookup must
    // cope with.
    kestrivo::testing::write_text(dir / "names.ini",
                                  "\xEF\xBB\xBFMissingno\r\nBisasam\r\nÉvoli\r\n");
    const Outcome outcome =
        run({"set", "{dir}/rom.gba", "évoli", "BISASAM", "65535", "--species", "{dir}/names.ini"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // Only that this ROM has no rival to follow.
    EXPECT_EQ(outcome.out, "");
    // Exactly one line on stderr: the rival note, and nothing about the species file or the table.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("Die Teams des Rivalen wurden in dieser ROM nicht gefunden"),
              std::string::npos)
        << outcome.err;
    std::vector<std::uint8_t> expected = rom_bytes;
    const std::uint8_t table[] = {2, 0, 1, 0, 0xFF, 0xFF};
    std::copy(std::begin(table), std::end(table), expected.begin() + ruby_table);
    EXPECT_EQ(kestrivo::testing::read_bytes(rom), expected);
    // names.ini is the only new file: set writes in place and leaves no backup or temporary file.
    EXPECT_EQ(folder_names(),
              (std::vector<std::string>{"level.gba", "names.ini", "rom.gba", "unknown.gba"}));
}

TEST_F(CommandLine, SetWritesTheLevelAfterTheTable) {
    // level.gba has its level byte, so --level is accepted, whereas on rom.gba it is refused.
    const Outcome outcome = run({"set", "{dir}/level.gba", "1", "4", "7", "--level", "42"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    std::vector<std::uint8_t> expected = leveled_bytes;
    // 1, 4 and 7 each stored as two little-endian bytes at the table found through the code.
    const std::uint8_t table[] = {1, 0, 4, 0, 7, 0};
    std::copy(std::begin(table), std::end(table), expected.begin() + level_rom_table);
    // The only byte outside the table that may change: 42 at level_rom_level.
    expected[level_rom_level] = 42;
    EXPECT_EQ(kestrivo::testing::read_bytes(leveled), expected);
}

// The item by its name in the ROM or its number, in the form the give code needs; a key item, a
// number the ROM does not have or a name it does not know are refused with nothing written.
TEST_F(CommandLine, SetGivesTheStarterAnItemByNameOrNumber) {
    // make_named_ruby builds a Ruby with names in its item table, so that items can be given by
    // name.
    const std::filesystem::path file = dir / "named.gba";
    kestrivo::testing::make_named_ruby(file);
    const std::vector<std::uint8_t> retail = kestrivo::testing::read_bytes(file);
    // The start of the give code in this build. Its byte at +8 holds a small item number.
    constexpr std::uint32_t give_code = 0x821A2;  // English Ruby 1.0

    // --keep-rival keeps the run to the starters and the item, so the byte checks below see only
    // their changes.
    Outcome outcome =
        run({"set", "{dir}/named.gba", "1", "4", "7", "--item", "potion", "--keep-rival"});
    ASSERT_EQ(outcome.status, done) << outcome.err;
    std::vector<std::uint8_t> bytes = kestrivo::testing::read_bytes(file);
    // "potion" resolves through the ROM's item table to 13, matched regardless of case.
    EXPECT_EQ(bytes[give_code + 8], 13);
    outcome = run({"show", "{dir}/named.gba"});
    // show reads the item back from the give code and names it from the ROM's own table.
    EXPECT_NE(outcome.out.find("\nItem:      13 POTION\n"), std::string::npos) << outcome.out;
    outcome = run({"show", "--json", "{dir}/named.gba"});
    EXPECT_EQ(nlohmann::json::parse(outcome.out)[0]["item"],
              nlohmann::json::parse(R"({"value": 13, "name": "POTION"})"));

    // 289 does not fit in the single byte checked for 13, so the whole code sequence is compared
    // instead.
    outcome = run({"set", "{dir}/named.gba", "1", "4", "7", "--item", "289", "--keep-rival"});
    ASSERT_EQ(outcome.status, done) << outcome.err;
    bytes = kestrivo::testing::read_bytes(file);
    // The expected bytes come from the same builder set uses, given 5 and the item 289.
    const auto code = rom::give_code_bytes(5, 289);
    EXPECT_TRUE(std::equal(code.begin(), code.end(), bytes.begin() + give_code));
    EXPECT_NE(run({"show", "{dir}/named.gba"}).out.find("\nItem:      289 TM01\n"),
              std::string::npos);
    // The state after the TM. Every refused case below must leave exactly these bytes.
    const std::vector<std::uint8_t> with_tm = bytes;

    struct Case {
        std::string item;
        int status;
        std::string message;
    };
    // A key item, numbers past what the ROM has (349 and 70000), and a name it lacks are all usage
    // errors, not unusable-ROM errors.
    const Case refused[] = {
        {"mach bike", usage_error,
         "--item „mach bike“: Das ist ein Basis-Item; ein Pokémon kann es nicht tragen."},
        {"349", usage_error, "--item „349“: Ein Item mit dieser Nummer kennt diese ROM nicht."},
        {"70000", usage_error, "--item „70000“: Ein Item mit dieser Nummer kennt diese ROM nicht."},
        {"masterball", usage_error,
         "--item „masterball“: Ein Item dieses Namens kennt diese ROM nicht."},
    };
    // Each refusal is checked against with_tm, so a refused item never writes the starters either.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.item);
        outcome = run({"set", "{dir}/named.gba", "1", "4", "7", "--item", c.item, "--keep-rival"});
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(kestrivo::testing::read_bytes(file), with_tm);
    }
    // --item with nothing after it fails while the arguments are read, before any ROM is opened,
    // with this one exact line.
    EXPECT_EQ(run({"set", "{dir}/named.gba", "--item"}).err,
              "kestrivo-cli: Nach --item fehlt das Item.\n");

    // Back to no item and the retail starters: the retail file again.
    outcome = run(
        {"set", "{dir}/named.gba", "treecko", "torchic", "mudkip", "--item", "0", "--keep-rival"});
    ASSERT_EQ(outcome.status, done) << outcome.err;
    EXPECT_EQ(kestrivo::testing::read_bytes(file), retail);

    // A ROM without an item table takes a number, and a name is refused for want of the table.
    outcome = run({"set", "{dir}/level.gba", "1", "4", "7", "--item", "300"});
    ASSERT_EQ(outcome.status, done) << outcome.err;
    // A name needs the ROM's item table, which level.gba lacks, so the ROM counts as unusable.
    outcome = run({"set", "{dir}/level.gba", "1", "4", "7", "--item", "potion"});
    EXPECT_EQ(outcome.status, rom_unusable);
    EXPECT_NE(outcome.err.find("Die Item-Tabelle dieser ROM wurde nicht gefunden"),
              std::string::npos)
        << outcome.err;
    // Without a level, no place for the item.
    outcome = run({"set", "{dir}/rom.gba", "1", "4", "7", "--item", "13"});
    EXPECT_EQ(outcome.status, rom_unusable);
    EXPECT_EQ(kestrivo::testing::read_bytes(rom), rom_bytes);
}

TEST_F(CommandLine, SetWritesTheFirstBattleOnlyWhereAsked) {
    // The opponent alone: its level stays as it is, and so does the retail form's level.
    Outcome outcome = run({"set", "{dir}/level.gba", "1", "4", "7", "--opponent", "Zigzagoon"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    std::vector<std::uint8_t> expected = leveled_bytes;
    const std::uint8_t table[] = {1, 0, 4, 0, 7, 0};
    std::copy(std::begin(table), std::end(table), expected.begin() + level_rom_table);
    // The bytes that place the opponent: show later reads them as 288 Zigzagoon, which is 144
    // times 2.
    const std::uint8_t zigzagoon[] = {0x90, 0x21, 0x49, 0x00};  // 144 * 2
    std::copy(std::begin(zigzagoon), std::end(zigzagoon), expected.begin() + level_rom_battle);
    EXPECT_EQ(kestrivo::testing::read_bytes(leveled), expected);

    // --opponent-level alone rewrites only its byte and leaves the Zigzagoon written just before.
    outcome = run({"set", "{dir}/level.gba", "1", "4", "7", "--opponent-level", "9"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // The opponent's level lies 14 bytes into the battle code.
    expected[level_rom_battle + 14] = 9;
    EXPECT_EQ(kestrivo::testing::read_bytes(leveled), expected);
    outcome = run({"show", "{dir}/level.gba"});
    EXPECT_NE(outcome.out.find("Erster Gegner: 288 Zigzagoon, Level 9\n"), std::string::npos)
        << outcome.out;
}

TEST_F(CommandLine, TheRivalFollowsTheStartersUnlessKept) {
    // English Ruby 1.0 with its retail code and the rival's parties; one of them hacked.
    const std::filesystem::path file = dir / "rival.gba";
    // 16 MiB so that the rival parties placed near 0x300000 and the retail code fit.
    kestrivo::testing::make_rom(file, "POKEMON RUBY", "AXVE", 0, 16 * 1024 * 1024);
    kestrivo::testing::place_retail_code(file, kestrivo::testing::ruby_1_0);
    kestrivo::testing::poke(file, ruby_table, hoenn_starters);
    // Returns the file offsets of the rival parties' species bytes. The test reads and compares
    // single bytes at them.
    const std::vector<std::uint64_t> rival = kestrivo::testing::place_retail_rival(
        file, "AXVE", 0x1F04FC, 0x203B68, 0x300000);
    kestrivo::testing::poke(file, rival[5], {0x19, 0x00});  // May's last party for slot 2: Chikorita
    // The state before any set. Kept and followed results are measured against it.
    const std::vector<std::uint8_t> original = kestrivo::testing::read_bytes(file);

    // With retail parties, show prints the route, species, level, trainer name and the starter
    // slot each battle answers.
    Outcome outcome = run({"show", "{dir}/rival.gba"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    for (const char* line :
         {"Rivale Route 103: 280 Torchic, Level 5, Brendan, Trainer 523, gegen Starter 1\n",
          "Rivale Route 110: 278 Grovyle, Level 20, Maike, Trainer 530, gegen Starter 3\n",
          "Rivale Route 103: Maike, Trainer 529, gegen Starter 3; bleibt, wie es ist: Das Team "
          "trägt nicht die Linie eines Starters, die hier zu erwarten ist.\n"}) {
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << outcome.out;
    }
    outcome = run({"show", "--json", "{dir}/rival.gba"});
    // One entry per rival party: 24 in this build.
    const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(outcome.out)[0]["rival"];
    ASSERT_EQ(shown.size(), 24u);
    EXPECT_EQ(shown[0], nlohmann::ordered_json::parse(
                            R"({"battle": "Route 103", "trainer": 523, "trainer_name": "Brendan",
                                "player_slot": 1, "value": 280, "name": "Torchic", "level": 5})"));
    EXPECT_EQ(shown[5]["trainer_name"], "Maike");
    EXPECT_EQ(shown[5]["player_slot"], 3);
    // A party that cannot follow has a null value and a reason instead of a species.
    EXPECT_EQ(shown[5]["value"], nullptr);
    EXPECT_NE(shown[5]["reason"], nullptr);

    // Bulbasaur, Charmander, Squirtle: none evolves in this ROM, so each form is the species.
    std::vector<std::uint8_t> kept = set_into_copy(file, {"1", "4", "7", "--keep-rival"});
    std::vector<std::uint8_t> followed = set_into_copy(file, {"1", "4", "7"});
    // The rule for each party: k modulo 3 picks the player's slot, and the party takes the line of
    // the next slot round.
    for (std::size_t k = 0; k < rival.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kept[rival[k]], original[rival[k]]);
        // Slot 0 meets the line of slot 1, and so on; the hacked party stays.
        const std::uint8_t expected =
            k == 5 ? original[rival[k]] : std::array<std::uint8_t, 3>{4, 7, 1}[k % 3];
        EXPECT_EQ(followed[rival[k]], expected);
    }

    // A patch carries the same bytes.
    outcome = run({"set", "{dir}/rival.gba", "1", "4", "7", "--patch", "{dir}/rival.bps"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    EXPECT_EQ(testing::apply_bps(kestrivo::testing::read_bytes(dir / "rival.bps"), original),
              followed);
    EXPECT_EQ(kestrivo::testing::read_bytes(file), original);
}

TEST_F(CommandLine, FireRedIsShownSetAndPatchedWithItsRivalsBattlesNamed) {
    // FireRed with its retail scripts, level and rival; the parties stay below 16 MiB for IPS.
    const std::filesystem::path file = dir / "fire.gba";
    // Returns the rival party offsets of the Kanto ROM it built, as place_retail_rival does for
    // Ruby.
    const std::vector<std::uint64_t> rival = kestrivo::testing::make_kanto_rom(file);
    const std::vector<std::uint8_t> original = kestrivo::testing::read_bytes(file);
    // The build's offsets of the ball scripts and the level script, used below to find the bytes
    // set writes.
    const kestrivo::testing::KantoBuild& build = kestrivo::testing::firered_1_0;

    Outcome outcome = run({"show", "{dir}/fire.gba"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // FireRed shows scripts, not a table: three script offsets, a level, no item, a first battle
    // that belongs to the rival, and Oak's words not found.
    for (const char* line :
         {"Titel:     POKEMON FIRE\n", "Sprache:   Englisch\n",
          "Skripte:   0x169BAB, 0x169D78, 0x169DAE\n",
          "Starter 1: 1 Bulbasaur\nStarter 2: 7 Squirtle\nStarter 3: 4 "
          "Charmander\nLevel:     5\nItem:      keins\nErster Gegner: In diesem Spiel ist der "
          "erste Kampf der gegen "
          "den Rivalen; einen wilden ersten Gegner hat es nicht.\n",
          "Rivale Labor: 4 Charmander, Level 5, Trainer 328, gegen Starter 1\n",
          "Rivale Route 22: 1 Bulbasaur, Level 9, Trainer 330, gegen Starter 2\n",
          "Rivale Pokémon-Liga, Revanche: 9 Blastoise, Level 75, Trainer 739, "
          "gegen Starter 3\n",
          // This ROM has no lab scripts that lead to Professor Oak's words.
          "\nEich, Ball 1: nicht gefunden\nEich, Ball 2: nicht gefunden\nEich, Ball 3: nicht "
          "gefunden\n"}) {
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << outcome.out;
    }
    // No rival line in this game names a trainer, so "Brendan" from the Hoenn games must not
    // appear.
    EXPECT_EQ(outcome.out.find("Brendan"), std::string::npos) << outcome.out;
    outcome = run({"show", "--json", "{dir}/fire.gba"});
    const nlohmann::ordered_json shown = nlohmann::ordered_json::parse(outcome.out)[0];
    // Starters kept in scripts give a null table offset, not an error.
    EXPECT_EQ(shown["table_offset"], nullptr);
    // The same three scripts as show printed, in decimal: 0x169BAB is 1481643.
    EXPECT_EQ(shown["ball_scripts"], nlohmann::ordered_json::parse("[1481643, 1482104, 1482158]"));
    EXPECT_EQ(shown["level"], 5);
    EXPECT_EQ(shown["first_battle"], nullptr);
    // FireRed lists 27 rival entries. Entry 26 is the league rematch against slot 3.
    ASSERT_EQ(shown["rival"].size(), 27u);
    EXPECT_EQ(shown["rival"][26], nlohmann::ordered_json::parse(
                                      R"({"battle": "Pokémon-Liga, Revanche", "trainer": 739,
                                          "trainer_name": null, "player_slot": 3, "value": 9,
                                          "name": "Blastoise", "level": 75})"));
    // Without lab scripts leading to the words, each of the three balls gets null.
    EXPECT_EQ(shown["oak"], nlohmann::ordered_json::parse("[null, null, null]"));

    // Pikachu, Chikorita, Cyndaquil at level 7: each ball, the rival's species of the ball it
    // beats, the level, and the rival's parties (none of the new species evolves in this ROM).
    const std::vector<std::uint8_t> kept =
        set_into_copy(file, {"pikachu", "152", "155", "--level", "7", "--keep-rival"});
    const std::vector<std::uint8_t> followed =
        set_into_copy(file, {"pikachu", "152", "155", "--level", "7"});
    // Ball scripts and the level are written in both runs. --keep-rival changes only the rival
    // parties.
    for (const auto& bytes : {kept, followed}) {
        for (unsigned ball = 0; ball < 3; ++ball) {
            const std::uint64_t script = build.balls[ball];
            // Byte 10 of each script holds the player's species for that ball: 25, 152, 155.
            EXPECT_EQ(bytes[script + 10], (std::array<std::uint8_t, 3>{25, 152, 155}[ball]));
            // Byte 15 holds the rival's species for the ball, namely the species of the ball it
            // beats: ball 0 gets 155, ball 1 gets 25, ball 2 gets 152.
            EXPECT_EQ(bytes[script + 15], (std::array<std::uint8_t, 3>{155, 25, 152}[ball]));
        }
        // The level byte lies 3 bytes into the level script.
        EXPECT_EQ(bytes[build.level_script + 3], 7);
    }
    for (std::size_t k = 0; k < rival.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kept[rival[k]], original[rival[k]]);
        // The parties follow the same rotation as byte 15, so party k gets {155, 25, 152}[k % 3].
        EXPECT_EQ(followed[rival[k]], (std::array<std::uint8_t, 3>{155, 25, 152}[k % 3]));
    }

    // The first battle is the rival's: an opponent or its level is refused for that reason, and
    // neither the ROM nor a patch is written.
    const std::vector<std::string> refused[] = {
        {"--opponent", "25"},
        {"--opponent-level", "3"},
        {"--opponent", "25", "--patch", "{dir}/refused.bps"},
    };
    // Each option that touches the first battle is refused, with and without --patch, and nothing
    // is written.
    for (const std::vector<std::string>& options : refused) {
        std::vector<std::string> arguments{"set", "{dir}/fire.gba", "1", "2", "3"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SCOPED_TRACE(options[0] + " " + std::to_string(options.size()));
        outcome = run(arguments);
        EXPECT_EQ(outcome.status, rom_unusable);
        EXPECT_NE(outcome.err.find("fire.gba: In diesem Spiel ist der erste Kampf der gegen den "
                                   "Rivalen; einen wilden ersten Gegner hat es nicht. Es wurde "
                                   "nichts gespeichert.\n"),
                  std::string::npos)
            << outcome.err;
        // Refusal happens before any write: the ROM is unchanged and no refused.bps exists.
        EXPECT_EQ(kestrivo::testing::read_bytes(file), original);
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.bps"));
    }

    // Both patches carry the same bytes, and the ROM stays as it was.
    for (const std::string patch_name : {"fire.ips", "fire.bps"}) {
        SCOPED_TRACE(patch_name);
        outcome = run({"set", "{dir}/fire.gba", "pikachu", "152", "155", "--level", "7", "--patch",
                       "{dir}/" + patch_name});
        EXPECT_EQ(outcome.status, done) << outcome.err;
        const std::vector<std::uint8_t> patch = kestrivo::testing::read_bytes(dir / patch_name);
        // The format is chosen from the extension, just as the command line chose it.
        const auto applied = patch_name.ends_with(".ips") ? testing::apply_ips(patch, original)
                                                          : testing::apply_bps(patch, original);
        EXPECT_EQ(applied, followed);
    }
    // Writing patches never touches the ROM itself.
    EXPECT_EQ(kestrivo::testing::read_bytes(file), original);
}

// FireRed keeps its starters in its ball scripts, not in a table: its messages say so.
TEST_F(CommandLine, FireRedNamesItsBallScriptsWhereItCannotUseThem) {
    // The scripts past 16 MiB, where IPS cannot write.
    kestrivo::testing::KantoBuild far = kestrivo::testing::firered_1_0;
    // Each ball script moved 16 MiB higher than retail, into a 32 MiB file.
    far.balls = {0x1169BAB, 0x1169D78, 0x1169DAE};
    kestrivo::testing::make_kanto_rom(dir / "far.gba", far, "POKEMON FIRE", "BPRE",
                                      32 * 1024 * 1024);
    // IPS offsets are 24-bit, so nothing past 16 MiB can be written.
    Outcome outcome = run({"set", "{dir}/far.gba", "1", "2", "3", "--patch", "{dir}/far.ips"});
    EXPECT_EQ(outcome.status, usage_error);
    // 6 places: two bytes per ball, at +10 and +15, times three balls. The first named is
    // 0x1169BAB + 10 = 0x1169BB5.
    EXPECT_NE(outcome.err.find("Ein IPS-Patch kann 6 Stellen nicht beschreiben, darunter das "
                               "Skript eines Pokéballs bei 0x1169BB5"),
              std::string::npos)
        << outcome.err;
    // A script game's message names scripts and never the starter table.
    EXPECT_EQ(outcome.err.find("Starter-Tabelle"), std::string::npos) << outcome.err;

    // Without its first ball's script there are no starters to show or set.
    const std::filesystem::path file = dir / "fire.gba";
    kestrivo::testing::make_kanto_rom(file);
    // Zeroing the first ball's script is enough to lose all three: without it there are no
    // starters to show or set.
    kestrivo::testing::poke(file, kestrivo::testing::firered_1_0.balls[0],
                            std::vector<std::uint8_t>(8, 0));
    const std::vector<std::uint8_t> original = kestrivo::testing::read_bytes(file);
    // show and set both report the lost scripts as unusable, with the same sentence.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"show", "{dir}/fire.gba"},
          std::vector<std::string>{"set", "{dir}/fire.gba", "1", "2", "3"}}) {
        SCOPED_TRACE(arguments[0]);
        outcome = run(arguments);
        EXPECT_EQ(outcome.status, rom_unusable);
        EXPECT_NE(
            outcome.err.find("In dieser ROM wurden die Skripte der drei Pokébälle nicht gefunden."),
            std::string::npos)
            << outcome.err;
        // A game that keeps its starters in scripts has no table that could be missing.
        EXPECT_EQ(outcome.out.find("Tabelle"), std::string::npos) << outcome.out;
        if (arguments[0] == "show") {
            EXPECT_NE(outcome.out.find("\nSkripte:   nicht gefunden\n"), std::string::npos)
                << outcome.out;
        }
    }
    // The failed set wrote nothing.
    EXPECT_EQ(kestrivo::testing::read_bytes(file), original);
}

// FireRed's Professor Oak names each ball's new starter and its type: set writes his words (into
// the ROM or a patch), show prints them as the games' sources write them, --keep-texts leaves
// them, and the retail starters give back the retail file.
TEST_F(CommandLine, ProfessorOaksWordsFollowTheStartersUnlessKept) {
    const std::filesystem::path file = dir / "oak.gba";
    // A FireRed with lab scripts leading to Oak's words, which are otherwise retail.
    kestrivo::testing::make_oak_firered(file);
    const std::vector<std::uint8_t> retail = kestrivo::testing::read_bytes(file);
    Outcome outcome = run({"show", "{dir}/oak.gba"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // The retail words come last in show's output, one line per ball.
    EXPECT_TRUE(outcome.out.ends_with("\n" + oak_lines(kestrivo::testing::english_oak_messages())))
        << outcome.out;

    // Charmander's words at the first ball are longer than Bulbasaur's: they move into the free
    // space; the other two are written where they lie.
    const std::vector<std::string> starters{"charmander", "Treecko", "TORCHIC"};
    // The same starters with --keep-texts, which differs from the followed run only in the words.
    std::vector<std::string> keep_texts = starters;
    keep_texts.push_back("--keep-texts");
    const std::vector<std::uint8_t> kept = set_into_copy(file, keep_texts);
    const std::vector<std::uint8_t> followed = set_into_copy(file, starters);
    // The patch run must give the same bytes as the direct set, words moved into free space
    // included.
    outcome = run(
        {"set", "{dir}/oak.gba", "charmander", "Treecko", "TORCHIC", "--patch", "{dir}/oak.bps"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // No note on stderr: all three sets of words could follow.
    EXPECT_EQ(oak_notes(outcome.err), std::vector<std::string>{}) << outcome.err;
    // Compared with == inside EXPECT_TRUE, so a mismatch does not dump both large ROMs.
    EXPECT_TRUE(testing::apply_bps(kestrivo::testing::read_bytes(dir / "oak.bps"), retail) ==
                followed);

    outcome = run({"set", "{dir}/oak.gba", "charmander", "Treecko", "TORCHIC"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    EXPECT_EQ(oak_notes(outcome.err), std::vector<std::string>{}) << outcome.err;
    // The words expected after Charmander, Treecko and Torchic, in show's form: escapes as \n and
    // \p, {PLAYER} and the species in capitals.
    const std::array<std::string, 3> words{
        "I see! CHARMANDER is your choice.\\nIt's very easy to raise.\\pSo, {PLAYER}, you want to "
        "go with\\nthe FIRE POK\xC3\xA9MON CHARMANDER?",
        "Hm! TREECKO is your choice.\\nIt's one worth raising.\\pSo, {PLAYER}, you've decided on "
        "the\\nGRASS POK\xC3\xA9MON TREECKO?",
        "Ah! TORCHIC is your choice.\\nYou should raise it patiently.\\pSo, {PLAYER}, you're "
        "claiming the\\nFIRE POK\xC3\xA9MON TORCHIC?"};
    outcome = run({"show", "{dir}/oak.gba"});
    EXPECT_TRUE(outcome.out.ends_with("\n" + oak_lines(words))) << outcome.out;
    outcome = run({"show", "--json", "{dir}/oak.gba"});
    // JSON gives the same three strings as show.
    EXPECT_EQ(nlohmann::json::parse(outcome.out)[0]["oak"], nlohmann::json(words));

    // --keep-texts writes all else as without it: only the words, where they point and the free
    // space stay as they were.
    const kestrivo::testing::OakCode& oak = kestrivo::testing::firered_1_0_oak;
    // Starts from the followed bytes and restores from retail only what --keep-texts keeps.
    std::vector<std::uint8_t> expected = followed;
    auto as_retail = [&](std::uint64_t at, std::uint64_t size) {
        const auto from = static_cast<std::ptrdiff_t>(at);
        // Copies size bytes from retail at offset at into expected.
        std::copy_n(retail.begin() + from, size, expected.begin() + from);
    };
    for (std::size_t ball = 0; ball < 3; ++ball) {
        // Each ball's words, plus the four bytes at the question's message offset that point to
        // them.
        as_retail(oak.messages[ball], rom::oak_message_sizes[ball]);
        as_retail(oak.questions[ball] + rom::oak_question_message_at, 4);
    }
    // The free space from firered_free_space to the end, where longer words would have moved.
    as_retail(kestrivo::testing::firered_free_space,
              retail.size() - kestrivo::testing::firered_free_space);
    EXPECT_TRUE(kept == expected);
    // The two runs differ, so the kept words are a real difference and not a no-op.
    EXPECT_FALSE(kept == followed);

    // Back to the retail starters: the retail file, byte for byte.
    outcome = run({"set", "{dir}/oak.gba", "Bulbasaur", "Squirtle", "Charmander"});
    EXPECT_EQ(outcome.status, done) << outcome.err;
    // Retail starters rewrite retail words in place, reproducing the retail file.
    EXPECT_TRUE(kestrivo::testing::read_bytes(file) == retail);
}

// Words that cannot follow stay as they are, and set says which ball's and why, for the ROM and
// for a patch alike; the starters are still written and the status stays 0.
TEST_F(CommandLine, SetSaysWhichOfProfessorOaksWordsStayAndWhy) {
    const std::filesystem::path file = dir / "oak.gba";
    const kestrivo::testing::OakCode& oak = kestrivo::testing::firered_1_0_oak;
    const std::array<std::string, 3> retail_words = kestrivo::testing::english_oak_messages();
    // Each case builds oak.gba its own way and names the problem set must report for ball 1.
    struct Case {
        const char* what;
        std::function<void()> make;
        rom::MessageProblem problem;
        // The existing comment covers shown. problem picks the reason text through
        // rom::german_reason.
        std::string shown;  // show's line of the first ball, before and after
    };
    const Case cases[] = {
        {"no lab scripts that lead to them", [&] { kestrivo::testing::make_kanto_rom(file); },
         rom::MessageProblem::not_found, "Eich, Ball 1: nicht gefunden"},
        {"words that do not name the old species",
         [&] {
             // Ball 1's words no longer name Bulbasaur, so they cannot be rewritten for another
             // species.
             kestrivo::testing::make_oak_firered(file);
             kestrivo::testing::place_oak_words(
                 file, oak, {"Take good care of it!", retail_words[1], retail_words[2]});
         },
         rom::MessageProblem::old_names_missing, "Eich, Ball 1: Take good care of it!"},
        // A colour code: no width to measure and no text to show.
        {"a code the font cannot measure",
         [&] {
             kestrivo::testing::make_oak_firered(file);
             kestrivo::testing::poke(file, oak.messages[0] + 3, {0xFC, 0x01});
         },
         rom::MessageProblem::unknown_codes, "Eich, Ball 1: nicht gefunden"},
        {"a hack's data near the end leaves too little free space",
         [&] {
             kestrivo::testing::make_oak_firered(file);
             // One non-zero byte 100 bytes below 16 MiB is enough to cut the free space below what
             // Charmander's longer words need.
             kestrivo::testing::poke(file, 16 * 1024 * 1024 - 100, {0x12});
         },
         rom::MessageProblem::no_room, "Eich, Ball 1: " + retail_words[0]},
    };
    // The note's prefix. The reason text is appended per case.
    const std::string note = "kestrivo-cli: " + dir.path().string() +
                             "/oak.gba: Professor Eichs Worte zu Ball 1 bleiben, wie sie sind: ";
    // Returns the first Eich line of show's stdout, or an empty string when none. The full output
    // goes into shown for failure messages.
    auto first_ball = [&](std::string& shown) {
        const Outcome outcome = run({"show", "{dir}/oak.gba"});
        shown = outcome.out;
        const std::vector<std::string> lines = oak_notes(outcome.out);
        return lines.empty() ? std::string() : lines.front();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string shown;
        EXPECT_EQ(first_ball(shown), c.shown) << shown;
        // Taken after make, so the patch run can be checked against it.
        const std::vector<std::uint8_t> before = kestrivo::testing::read_bytes(file);
        // Only the first ball changes: Bulbasaur's words become Charmander's.
        for (const bool patch : {true, false}) {
            // Only ball 1 changes species. Balls 2 and 3 keep Squirtle and Charmander.
            std::vector<std::string> arguments{"set", "{dir}/oak.gba", "charmander", "squirtle",
                                               "charmander"};
            if (patch) arguments.insert(arguments.end(), {"--patch", "{dir}/oak.bps"});
            const Outcome outcome = run(arguments);
            EXPECT_EQ(outcome.status, done) << outcome.err;
            // Exactly one Eich note, for ball 1, with the reason for this case. The status stays
            // done.
            EXPECT_EQ(oak_notes(outcome.err),
                      std::vector<std::string>{note + std::string(rom::german_reason(c.problem))})
                << outcome.err;
            // With a patch the ROM stays as before; without one it changes, since the starters are
            // still written.
            EXPECT_EQ(kestrivo::testing::read_bytes(file) == before, patch);
        }
        // The words line for ball 1 reads as before the set.
        EXPECT_EQ(first_ball(shown), c.shown) << shown;
        // Yet the starter did change: ball 1 now holds 4, Charmander.
        EXPECT_NE(shown.find("\nStarter 1: 4 "), std::string::npos) << shown;
    }
}

TEST_F(CommandLine, TheHelpsExitStatusesNameEveryReason) {
    const Outcome outcome = run({"--help"});
    // Only the part from "Exit-Status:" onward is searched.
    const std::size_t statuses = outcome.out.find("Exit-Status:");
    ASSERT_NE(statuses, std::string::npos) << outcome.out;
    std::string text = outcome.out.substr(statuses);
    // Newlines become spaces, so a reason wrapped over two lines still matches.
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Every failure reason the other tests provoke must appear in the help's status list.
    for (const char* reason :
         {"unbekannter Befehl", "nicht drei Pokémon", "unbekannter Name", "Level außerhalb",
          "--patch-format", "IPS", "keine Game-Boy-Advance-ROM", "nicht lesbar", "Starter-Tabelle",
          "Skripte der drei Pokébälle", "--level", "--opponent-level", "Basis-Item", "Item-Tabelle",
          "kein Bild", "Schreiben der ROM, des Patches oder des Bildes", "Gerät"}) {
        EXPECT_NE(text.find(reason), std::string::npos) << reason;
    }
}

// The help promises that the rival follows: where a party cannot, set says which and why, in
// words that blame nobody, and still writes the starters.
TEST_F(CommandLine, SetSaysWhichOfTheRivalsPartiesStayAndWhy) {
    const std::filesystem::path file = dir / "rival.gba";
    kestrivo::testing::make_rom(file, "POKEMON RUBY", "AXVE", 0, 16 * 1024 * 1024);
    kestrivo::testing::place_retail_code(file, kestrivo::testing::ruby_1_0);
    kestrivo::testing::poke(file, ruby_table, hoenn_starters);
    // The retail parties match Bulbasaur, Charmander and Squirtle lines, so only 1, 4, 7 in that
    // order lets them follow.
    kestrivo::testing::place_retail_rival(file, "AXVE", 0x1F04FC, 0x203B68, 0x300000);
    const std::string stays =
        "Das Team trägt nicht die Linie eines Starters, die hier zu "
        "erwarten ist.";
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::size_t lines;  // on stderr
        std::string first;  // the first line's text after the ROM's name
    };
    // Kept gives no stderr. 4, 7, 1 makes all 24 parties stay with a note each. level.gba has no
    // trainer table and gives one line.
    const Case cases[] = {
        {"the rival kept", {"set", "{dir}/rival.gba", "1", "4", "7", "--keep-rival"}, 0, ""},
        {"a set after the rival was kept",
         {"set", "{dir}/rival.gba", "4", "7", "1"},
         24,
         "Das Team des Rivalen (Route 103, Brendan, Trainer 523, gegen Starter 1) bleibt, wie es "
         "ist: " +
             stays},
        {"the same into a patch",
         {"set", "{dir}/rival.gba", "4", "7", "1", "--patch", "{dir}/rival.ips"},
         24,
         "Das Team des Rivalen (Route 103, Brendan, Trainer 523, gegen Starter 1) bleibt, wie es "
         "ist: " +
             stays},
        {"no trainer table",
         {"set", "{dir}/level.gba", "1", "4", "7"},
         1,
         "Die Teams des Rivalen wurden in dieser ROM nicht gefunden; sie bleiben, wie sie sind."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.arguments);
        // Parties that stay are notes, not failures: the status is done.
        EXPECT_EQ(outcome.status, done) << outcome.err;
        EXPECT_EQ(
            static_cast<std::size_t>(std::count(outcome.err.begin(), outcome.err.end(), '\n')),
            c.lines)
            << outcome.err;
        // The kept run printed nothing, so there is no first line to check.
        if (c.lines == 0) continue;
        // The ROM is named as it was given, "/" and all, also on Windows.
        const std::string name = c.arguments[1].substr(c.arguments[1].find('/'));
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')),
                  "kestrivo-cli: " + dir.path().string() + name + ": " + c.first);
    }
}

// A name far down a long species list: the starter table holds positions up to 510, the first
// battle's code up to 509.
TEST_F(CommandLine, ANameWhosePositionThePlaceCannotHoldSaysWhichPlace) {
    std::string names;
    // 600 names, N0 to N599, so each name's list position equals its number.
    for (int k = 0; k < 600; ++k) names.append("N").append(std::to_string(k)).append("\r\n");
    kestrivo::testing::write_text(dir / "long.ini", names);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The table holds positions up to 510 and the first battle up to 509, so N510 is fine as a
    // starter and too large as an opponent.
    const Case cases[] = {
        {{"N510", "1", "2"}, done, ""},
        {{"N520", "1", "2"},
         usage_error,
         "„N520“ steht an Platz 520 der Liste; die Starter-Tabelle nimmt nur die Plätze bis 510."},
        {{"1", "2", "3", "--opponent", "N509"}, done, ""},
        {{"1", "2", "3", "--opponent", "N510"},
         usage_error,
         "„N510“ steht an Platz 510 der Liste; der erste Gegner nimmt nur die Plätze bis 509."},
        {{"1", "2", "3", "--opponent", "N520"},
         usage_error,
         "„N520“ steht an Platz 520 der Liste; der erste Gegner nimmt nur die Plätze bis 509."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"set", "{dir}/level.gba"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // --keep-rival keeps stderr to refusals only, not rival notes.
        arguments.insert(arguments.end(), {"--species", "{dir}/long.ini", "--keep-rival"});
        SCOPED_TRACE(arguments[2] + " " + arguments.back());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        // Accepted cases have no message to look for.
        if (c.message.empty()) continue;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

TEST_F(CommandLine, AFileThatIsNoRomIsSaidToBeNoneByEveryCommand) {
    // Empty, shorter than a header, and a picture with a title's worth of bytes where a ROM's
    // title lies but without the 0x96 of every cartridge header.
    std::vector<std::uint8_t> png(4096, 'A');
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature.begin(), signature.end(), png.begin());
    // An empty file, ten zero bytes and the picture-like file.
    const std::vector<std::vector<std::uint8_t>> files{{}, std::vector<std::uint8_t>(10, 0), png};
    const std::vector<std::vector<std::string>> commands{
        {"show", "{dir}/file.gba"},
        {"show", "--json", "{dir}/file.gba"},
        {"set", "{dir}/file.gba", "1", "2", "3"},
        {"set", "{dir}/file.gba", "1", "2", "3", "--patch", "{dir}/starters.bps"},
        {"picture", "{dir}/file.gba", "1", "-o", "{dir}/bild.png"},
    };
    // Every command must call each file no ROM, write nothing, and print no title.
    for (const std::vector<std::uint8_t>& bytes : files) {
        kestrivo::testing::write_bytes(dir / "file.gba", bytes);
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command[0] + " " + command[1] + " of " + std::to_string(bytes.size()));
            const Outcome outcome = run(command);
            EXPECT_EQ(outcome.status, rom_unusable) << outcome.err;
            EXPECT_NE(outcome.err.find("file.gba: Diese Datei ist keine Game-Boy-Advance-ROM."),
                      std::string::npos)
                << outcome.err;
            EXPECT_EQ(outcome.out.find("Titel"), std::string::npos) << outcome.out;
            // No header field is printed before the refusal.
            EXPECT_EQ(outcome.out.find("AAAA"), std::string::npos) << outcome.out;
            // The file's bytes are unchanged, and neither a patch nor a picture is created.
            EXPECT_EQ(kestrivo::testing::read_bytes(dir / "file.gba"), bytes);
            EXPECT_FALSE(std::filesystem::exists(dir / "starters.bps"));
            EXPECT_FALSE(std::filesystem::exists(dir / "bild.png"));
        }
    }
}

TEST_F(CommandLine, ShowEscapesTheControlCharactersOfWhatTheRomSays) {
    // A title that would clear the terminal and start a line of its own, with a backslash and a
    // byte that Windows-1252 leaves to a C1 control; a game code with an escape in it.
    kestrivo::testing::make_rom(rom, "A\x1B[2J\nB:\\\x81\x7F", "X\tY\x1B", 0, 1024 * 1024);
    const Outcome outcome = run({"show", "{dir}/rom.gba"});
    EXPECT_NE(outcome.out.find("Titel:     A\\x1B[2J\\x0AB:\\\\\\u0081\\x7F\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("Sprache:   X\\x09Y\\x1B\n"), std::string::npos) << outcome.out;
    // No raw ESC byte reaches the terminal.
    EXPECT_EQ(outcome.out.find('\x1B'), std::string::npos);
    // One line per field: Datei, Titel, Sprache, Version, Tabelle.
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 5) << outcome.out;

    // JSON keeps the characters and escapes them its own way.
    const nlohmann::json shown = nlohmann::json::parse(run({"show", "--json", "{dir}/rom.gba"}).out);
    // JSON holds the decoded characters themselves; the escaping is nlohmann's.
    EXPECT_EQ(shown[0]["title"], "A\x1B[2J\nB:\\\u0081\x7F");
}

TEST_F(CommandLine, BothPatchesGiveWhatSetWrites) {
    struct Case {
        const char* name;
        const std::filesystem::path& rom;
        const std::vector<std::uint8_t>& bytes;
        std::vector<std::string> arguments;
    };
    // Three ROM states: table only, table and level, and table with first battle at the opponent
    // and level maximums.
    const Case cases[] = {
        {"table", rom, rom_bytes, {"mudkip", "1", "treecko"}},
        {"table and level", leveled, leveled_bytes, {"mudkip", "1", "treecko", "--level", "42"}},
        {"and the first battle",
         leveled,
         leveled_bytes,
         {"1", "2", "3", "--opponent", "510", "--opponent-level", "100"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> set_rom = set_into_copy(c.rom, c.arguments);
        // The set must change something, or an empty patch would pass.
        ASSERT_NE(set_rom, c.bytes);
        // The upper-case ".BPS" shows that the extension is read regardless of case.
        for (const std::string patch_name : {"starters.ips", "starters.BPS"}) {
            SCOPED_TRACE(c.name + (" " + patch_name));
            std::vector<std::string> arguments{"set", c.rom.string()};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            arguments.insert(arguments.end(), {"--patch", "{dir}/" + patch_name});
            const Outcome outcome = run(arguments);
            EXPECT_EQ(outcome.status, done) << outcome.err;
            // The ROM stays untouched. The patch file is the only new file.
            expect_nothing_written({patch_name});
            const std::vector<std::uint8_t> patch = kestrivo::testing::read_bytes(dir / patch_name);
            const auto applied = patch_name.ends_with(".ips") ? testing::apply_ips(patch, c.bytes)
                                                              : testing::apply_bps(patch, c.bytes);
            EXPECT_EQ(applied, set_rom);
            // Removed so the next format starts with an empty folder.
            std::filesystem::remove(dir / patch_name);
        }
    }
}

TEST_F(CommandLine, APatchOnTheStandardOutputHasTheBytesOfThePatchFile) {
    const std::vector<std::string> set{"set", "{dir}/rom.gba", "mudkip", "1", "treecko", "--patch"};
    struct Case {
        const char* file;
        const char* format;  // --patch-format, in any case
    };
    // "BPS" in capitals checks that --patch-format is read regardless of case.
    const Case cases[] = {{"s.ips", "ips"}, {"s.bps", "BPS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> to_file = set;
        to_file.push_back("{dir}/" + std::string(c.file));
        // First the patch as a file, for the bytes to compare with.
        ASSERT_EQ(run(to_file).status, done);
        std::vector<std::string> to_output = set;
        to_output.insert(to_output.end(), {"-", "--patch-format", c.format});
        const Outcome outcome = run(to_output);
        // "-" sends the patch to stdout, byte for byte identical to the file.
        EXPECT_EQ(outcome.status, done) << outcome.err;
        EXPECT_EQ(std::vector<std::uint8_t>(outcome.out.begin(), outcome.out.end()),
                  kestrivo::testing::read_bytes(dir / c.file));
        std::filesystem::remove(dir / c.file);
        // Also proves that "-" was not taken as a file name.
        expect_nothing_written();  // no file named "-" either
    }
    // A name that says no format takes the option's.
    std::vector<std::string> named = set;
    // ".patch" gives no format, so --patch-format bps decides it.
    named.insert(named.end(), {"{dir}/starters.patch", "--patch-format", "bps"});
    ASSERT_EQ(run(named).status, done);
    const std::vector<std::uint8_t> patch = kestrivo::testing::read_bytes(dir / "starters.patch");
    EXPECT_EQ(testing::apply_bps(patch, rom_bytes), set_into_copy(rom, {"mudkip", "1", "treecko"}));
}

TEST_F(CommandLine, APatchGoesThroughALinkIntoTheFileItNames) {
    std::filesystem::create_directory(dir / "patches");
    kestrivo::testing::write_text(dir / "patches" / "ruby.bps", "old");
    std::error_code error;
    // A relative link target, resolved against the link's folder.
    std::filesystem::create_symlink("patches/ruby.bps", dir / "starters.bps", error);
    // Some systems or accounts cannot create symbolic links; the test is skipped there rather than
    // failed.
    if (error) GTEST_SKIP() << "no symbolic links here";
    const Outcome outcome =
        run({"set", "{dir}/rom.gba", "mudkip", "1", "treecko", "--patch", "{dir}/starters.bps"});
    ASSERT_EQ(outcome.status, done) << outcome.err;
    // The link stays a link with the same target, instead of being replaced by a regular file.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "starters.bps"), "patches/ruby.bps");
    // The patch lands in the file the link names, overwriting "old".
    const std::vector<std::uint8_t> patch =
        kestrivo::testing::read_bytes(dir / "patches" / "ruby.bps");
    EXPECT_EQ(testing::apply_bps(patch, rom_bytes), set_into_copy(rom, {"mudkip", "1", "treecko"}));
    // The folder's top level holds the link and the folder, and nothing else new.
    expect_nothing_written({"patches", "starters.bps"});
}

TEST_F(CommandLine, APatchNeverReplacesAFolderADeviceOrAPipe) {
    // Each case names a path whose type is not a regular file, together with the type it must
    // keep.
    const std::vector<kestrivo::testing::NotAFile> cases =
        kestrivo::testing::make_not_files(dir.path(), ".bps");
    std::vector<std::string> made;
    for (const kestrivo::testing::NotAFile& c : cases) {
        // Only entries made in the test folder itself are allowed among its files; a device
        // outside it is not.
        if (c.path.parent_path() == dir.path()) made.push_back(c.path.filename().string());
    }
    for (const kestrivo::testing::NotAFile& c : cases) {
        SCOPED_TRACE(c.what);
        // /dev/null says no format.
        const Outcome outcome = run({"set", "{dir}/rom.gba", "1", "2", "3", "--patch",
                                     c.path.string(), "--patch-format", "bps"});
        // write_failed rather than usage_error: the path is only found unusable when writing.
        EXPECT_EQ(outcome.status, write_failed);
        EXPECT_NE(outcome.err.find(": Das ist keine Datei, sondern ein Ordner, ein Gerät oder eine "
                                   "Pipe; es wird nicht ersetzt. Der Patch wurde nicht "
                                   "geschrieben."),
                  std::string::npos)
            << outcome.err;
        // symlink_status, so even a link would be checked as itself, not as its target.
        EXPECT_EQ(std::filesystem::symlink_status(c.path).type(), c.type);
        expect_nothing_written(made);
    }
}

TEST_F(CommandLine, IpsRefusesATableItCannotSayAndNamesBps) {
    struct Case {
        const char* name;
        std::uint32_t table;
    };
    // Two table offsets IPS cannot express: the offset named by the case text, and the first
    // offset past 24 bits.
    const Case cases[] = {
        {"the end marker's offset", 0x454F46},
        {"past 24 bits", 0x1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ROM is just long enough to hold the table.
        kestrivo::testing::make_rom(dir / "hack.gba", "POKEMON RUBY", "AXVD", 0, c.table + 0x100);
        kestrivo::testing::place_starter_code(dir / "hack.gba", 0x1000, c.table);
        // A level that IPS could say is not named among what it cannot.
        kestrivo::testing::place_level_call(dir / "hack.gba", 0x2000, 0x1000, 5);
        // A level is given as well, to check that only places IPS cannot reach are reported.
        const Outcome outcome = run(
            {"set", "{dir}/hack.gba", "1", "2", "3", "--level", "9", "--patch", "{dir}/s.ips"});
        EXPECT_EQ(outcome.status, usage_error);
        EXPECT_NE(outcome.err.find("Ein IPS-Patch kann die Starter-Tabelle bei " +
                                   hex(c.table) + " nicht beschreiben"),
                  std::string::npos)
            << outcome.err;
        // The message points to BPS as the way out.
        EXPECT_NE(outcome.err.find("BPS-Patch"), std::string::npos) << outcome.err;
        // hack.gba is an extra file in the folder. Nothing else changed.
        expect_nothing_written({"hack.gba"});
        // With the rival's 24 parties past 16 MiB as well: how many, and the first three.
        std::filesystem::resize_file(dir / "hack.gba", 0x1400000);
        kestrivo::testing::RetailBuild moved{0x1000, c.table,  0x2000,  0x3000,
                                             0x5000, 0x100000, 0x200000};
        kestrivo::testing::place_retail_code(dir / "hack.gba", moved);
        kestrivo::testing::poke(dir / "hack.gba", c.table, hoenn_starters);
        // The evolution function's bytes followed by the address 0x08200000, low byte first.
        std::vector<std::uint8_t> code(rom::evolution_function.begin(),
                                       rom::evolution_function.end());
        for (int shift = 0; shift < 32; shift += 8) {
            code.push_back(static_cast<std::uint8_t>((0x08200000u) >> shift));
        }
        kestrivo::testing::poke(dir / "hack.gba", 0x6000, code);
        const std::vector<std::uint64_t> parties = kestrivo::testing::place_retail_rival(
            dir / "hack.gba", "AXVD", 0x100000, 0x200000, 0x1300000);
        const Outcome many =
            run({"set", "{dir}/hack.gba", "1", "4", "7", "--patch", "{dir}/s.ips"});
        EXPECT_EQ(many.status, usage_error);
        // 25 places: the table plus 24 parties. Only the first three are named.
        EXPECT_NE(many.err.find("Ein IPS-Patch kann 25 Stellen nicht beschreiben, darunter die "
                                "Starter-Tabelle bei " +
                                hex(c.table) + ", ein Team des Rivalen bei " +
                                hex(static_cast<std::uint32_t>(parties[0])) +
                                " und ein Team des Rivalen bei " +
                                hex(static_cast<std::uint32_t>(parties[1])) + ": IPS reicht"),
                  std::string::npos)
            << many.err;
        // All of it in one line, not one line per place.
        EXPECT_EQ(std::count(many.err.begin(), many.err.end(), '\n'), 1) << many.err;
        // BPS has no 24-bit limit, so the same set succeeds.
        EXPECT_EQ(run({"set", "{dir}/hack.gba", "1", "2", "3", "--patch", "{dir}/s.bps"}).status,
                  done);
        std::filesystem::remove(dir / "s.bps");
        // Removed so the next case makes its own hack.gba with a different table.
        std::filesystem::remove(dir / "hack.gba");
    }
}

TEST_F(CommandLine, ShowNamesTheLanguageInUtf8ForEveryGame) {
    struct Case {
        const char* title;
        const char* code;
        const char* language;
    };
    // The last letter of the game code picks the language. Each name has a non-ASCII character,
    // checked as UTF-8 in JSON.
    const Case cases[] = {
        {"POKEMON SAPP", "AXPF", "Französisch"},
        {"POKEMON EMER", "BPED", "Deutsch"},
        {"POKEMON EMER", "BPES", "Spanisch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        kestrivo::testing::make_rom(rom, c.title, c.code, 1, 1024 * 1024);
        // Each ROM finds its table and level through the code, so the table shows as 0x2000 and
        // the level as 5.
        kestrivo::testing::place_starter_code(rom, 0x1000, 0x2000);
        kestrivo::testing::place_level_call(rom, 0x1800, 0x1000, 5);
        const Outcome outcome = run({"show", "--json", "{dir}/rom.gba"});
        EXPECT_EQ(outcome.status, done) << outcome.err;
        const nlohmann::json shown = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(shown[0]["title"], c.title);
        EXPECT_EQ(shown[0]["language"], c.language);
        EXPECT_EQ(shown[0]["version"], 1);
        EXPECT_EQ(shown[0]["table_offset"], 0x2000);
        EXPECT_EQ(shown[0]["level"], 5);
    }
}

TEST_F(CommandLine, APatchNeverTakesTheRomsPlace) {
    // A ROM named .ips, so that the patch path is a valid patch name.
    std::filesystem::rename(rom, dir / "rom.ips");
    const Outcome outcome =
        run({"set", "{dir}/rom.ips", "1", "2", "3", "--patch", "{dir}/rom.ips"});
    // A patch path equal to the ROM is refused as a usage error before anything is written.
    EXPECT_EQ(outcome.status, usage_error);
    // Renamed back before the check, because expect_nothing_written expects rom.gba.
    std::filesystem::rename(dir / "rom.ips", rom);
    expect_nothing_written();
}

TEST_F(CommandLine, AFailedWriteSaysSoWithStatus3) {
    struct Case {
        const char* name;
        bool read_only;
        // A fault names a call kind and the number of the call that fails.
        std::optional<kestrivo::testing::Fault> fault;
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {"ROM read-only",
         true,
         {},
         {"set", "{dir}/rom.gba", "1", "2", "3"},
         "rom.gba: Die Datei ist schreibgeschützt"},
        {"patch folder missing",
         false,
         {},
         {"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "{dir}/no/s.ips"},
         "s.ips: Die Datei konnte nicht geöffnet werden. Der Patch wurde nicht"},
        {"patch write fails",
         false,
         kestrivo::testing::Fault{Call::write, 1},
         {"set", "{dir}/rom.gba", "1", "2", "3", "--patch", "{dir}/s.bps"},
         "s.bps: Die Datei konnte nicht geschrieben werden. Der Patch wurde nicht geschrieben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrivo::testing::FaultyFileSystem files;
        // read_only makes the ROM look write-protected for as long as files lives.
        files.read_only = c.read_only;
        if (c.fault) files.fail(*c.fault);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, write_failed);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // No handle is left open after the failure.
        EXPECT_EQ(files.open_files(), 0u);
        // A failed write leaves the ROM unchanged and no partial patch in the folder.
        expect_nothing_written();
    }
}

TEST_F(CommandLine, ARomThatCannotBeReadForTheCrcsGivesNoPatch) {
    const std::vector<std::string> arguments{"set", "{dir}/rom.gba", "1",          "2",
                                             "3",   "--patch",       "{dir}/s.bps"};
    std::size_t reads = 0;
    {
        // The first run only counts reads, so the failing read below is found from the real count.
        kestrivo::testing::FaultyFileSystem counting;
        ASSERT_EQ(run(arguments).status, done);
        reads = counting.calls(Call::read);
        // The patch from the counting run is removed so that the failed run starts from a clean
        // folder.
        std::filesystem::remove(dir / "s.bps");
    }
    kestrivo::testing::FaultyFileSystem files;
    // Fails the last read of a run that otherwise succeeds.
    files.fail({Call::read, reads});  // the last block of the CRCs
    const Outcome outcome = run(arguments);
    // A ROM that cannot be read is rom_unusable, not write_failed.
    EXPECT_EQ(outcome.status, rom_unusable);
    EXPECT_NE(outcome.err.find("rom.gba: Die Datei konnte nicht gelesen werden."),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(files.open_files(), 0u);
    expect_nothing_written();
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsAFailure) {
    // An ostream with no buffer sets badbit on every write.
    std::ostream broken(nullptr);  // every write fails, as on a full disk
    std::ostringstream err;
    // show must report the lost output as write_failed, not done.
    EXPECT_EQ(cli::run({"show", rom.string()}, broken, err, KESTRIVO_SHIPPED_SPECIES_FILE),
              write_failed);
    EXPECT_EQ(err.str(), "kestrivo-cli: Die Ausgabe konnte nicht geschrieben werden.\n");
    // A patch on the standard output too; --keep-rival: no message on the rival's parties.
    std::ostringstream patch_err;
    EXPECT_EQ(cli::run({"set", rom.string(), "1", "2", "3", "--keep-rival", "--patch", "-",
                        "--patch-format", "ips"},
                       broken, patch_err, KESTRIVO_SHIPPED_SPECIES_FILE),
              write_failed);
    // The same message when the patch on stdout cannot be written.
    EXPECT_EQ(patch_err.str(), "kestrivo-cli: Die Ausgabe konnte nicht geschrieben werden.\n");
}

TEST_F(CommandLine, ALevelNotWrittenTakesTheStartersBackToo) {
    kestrivo::testing::FaultyFileSystem files;
    // Write 1 is the table, write 2 the level byte. After the second fails, the table must be
    // restored as well.
    files.fail({Call::write, 2});  // the six bytes go through, the level byte does not
    const Outcome outcome = run({"set", "{dir}/level.gba", "1", "2", "3", "--level", "42"});
    EXPECT_EQ(outcome.status, write_failed);
    EXPECT_NE(outcome.err.find("level.gba: Die Datei konnte nicht geschrieben werden. Es wurde "
                               "nichts gespeichert."),
              std::string::npos)
        << outcome.err;
    // The starters are taken back: the whole ROM equals its snapshot.
    expect_nothing_written();
}

TEST_F(CommandLine, AFailedFlushSaysTheStartersMayNotBeOnTheDisk) {
    kestrivo::testing::FaultyFileSystem files;
    // The first flush fails after the writes went through.
    files.fail({Call::flush, 1});
    const Outcome outcome = run({"set", "{dir}/rom.gba", "1", "2", "3"});
    EXPECT_EQ(outcome.status, write_failed);
    // The message says the starters may not be safely on disk; it does not claim nothing was
    // saved.
    EXPECT_NE(outcome.err.find("vielleicht nicht sicher auf dem Datenträger"), std::string::npos)
        << outcome.err;
}

}  // namespace
}  // namespace kestrivo::cli
