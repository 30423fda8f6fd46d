/*
 * Tests read_species_list, which turns a text file into species names, and find_species_file,
 * which picks the folder that file is read from. The reading cases go through read_text, which
 * writes the content to pokemon.ini in a fresh temporary folder and reads it back, so each case
 * starts from its own file. They cover how fields are split, quoted and trimmed, the choice
 * between UTF-8 and the ANSI code page, the caps on name count, name length and bytes read, and
 * the failures that give no names. The shipped file is checked against stored species values, and
 * the lookup is checked against laid-out prefix trees and the folder the test binary runs from.
 */
#include "rom/species/species_file.h"

#include <gtest/gtest.h>

#include "counting_file_system.h"
#include "rom/files/program_directory.h"
#include "rom/species/slot_rule.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;
using testing::TempDir;

// Writes the content to pokemon.ini in a fresh temporary folder and reads it back as the program
// would.
SpeciesList read_text(std::string_view content) {
    TempDir dir;
    testing::write_text(dir / "pokemon.ini", content);
    return read_species_list(dir / "pokemon.ini");
}

TEST(ReadSpeciesList, SplitsFieldsAtCommasAndLineEnds) {
    struct Case {
        const char* what;
        std::string content;
        Names names;
        unsigned code_page = 0;  // the ANSI code page the case is for; 0 for any
    };
    // Line ends of all three kinds and commas split fields. A quoted field keeps commas and
    // blanks, an unquoted one is trimmed, and an empty unquoted field or a lone quote gives no
    // name. A file is read as UTF-8 only when every byte is valid UTF-8, with or without a mark;
    // otherwise each byte is decoded from the ANSI code page, as byte 0xE9 becoming é under code
    // page 1252 shows.
    const Case cases[] = {
        {"one name a line", "Treecko\r\nTorchic\r\nMudkip\r\n", {"Treecko", "Torchic", "Mudkip"}},
        {"no line end after the last", "Treecko\r\nTorchic", {"Treecko", "Torchic"}},
        {"Unix line ends", "Treecko\nTorchic\n", {"Treecko", "Torchic"}},
        {"old Mac line ends", "Treecko\rTorchic\r", {"Treecko", "Torchic"}},
        {"commas", "Treecko,Torchic\r\nMudkip", {"Treecko", "Torchic", "Mudkip"}},
        {"quotes keep commas", "\"Mr. Mime, the\",Jynx", {"Mr. Mime, the", "Jynx"}},
        {"quotes keep blanks", "\"  Ho-Oh \"\n", {"  Ho-Oh "}},
        {"blanks around a name go", "   Mr. Mime  \n\tJynx\t\n", {"Mr. Mime", "Jynx"}},
        {"blank lines give nothing", "Treecko\r\n\r\n\r\nTorchic\r\n\r\n", {"Treecko", "Torchic"}},
        {"empty fields give nothing", "Treecko,,Torchic, ,", {"Treecko", "Torchic"}},
        {"an empty quoted name is a name", "\"\",Torchic", {"", "Torchic"}},
        {"text after a closing quote goes", "\"Treecko\" tail,Torchic", {"Treecko", "Torchic"}},
        {"an open quote ends at the line end", "\"Treecko\nTorchic", {"Treecko", "Torchic"}},
        {"a stray quote is no name", "Bulbasaur\r\n\"\r\nIvysaur\n\"", {"Bulbasaur", "Ivysaur"}},
        {"a quote inside a name stays", "Farfetch\"d\n", {"Farfetch\"d"}},
        {"Windows-1252 letters", "Pok\xE9mon\n", {"Pokémon"}, 1252},
        {"Japanese letters", "\x83\x7C\x83\x50\x83\x82\x83\x93\n", {"ポケモン"}, 932},
        {"a UTF-8 file with a byte-order mark", "\xEF\xBB\xBFPokémon\nTorchic", {"Pokémon", "Torchic"}},
        // What Linux editors and our own tools write: valid UTF-8 without a mark.
        {"a UTF-8 file without a mark", "Pokémon\nFlabébé\n", {"Pokémon", "Flabébé"}},
        {"one byte that is no UTF-8 makes the whole file ANSI", "Pokémon\nPok\xE9mon\n",
         {"PokÃ©mon", "Pokémon"}, 1252},
        {"UTF-8 cut off in its last character is ANSI", "Pok\xC3", {"PokÃ"}, 1252},
        {"half a byte-order mark is text", "\xEF\xBBX", {"\u00EF\u00BBX"}, 1252},
        {"zero bytes stay", "A\0B\n"s, {"A\0B"s}},
    };
    for (const Case& c : cases) {
        // Cases for one code page run only where the system's ANSI code page matches, since the
        // decoding of bytes that are not UTF-8 follows it.
        if (c.code_page != 0 && c.code_page != testing::ansi_code_page()) continue;
        SCOPED_TRACE(c.what);
        SpeciesList list = read_text(c.content);
        EXPECT_EQ(list.failure, std::nullopt);
        EXPECT_EQ(list.names, c.names);
    }
}

TEST(ReadSpeciesList, AFileWithoutANameIsAFailure) {
    // Empty, only blanks and separators, only a byte-order mark, or a lone quote: each gives no
    // name and the failure no_species.
    for (const char* content : {"", "\r\n", " , ,\n\n", "\xEF\xBB\xBF", "\""}) {
        SCOPED_TRACE('"' + std::string(content) + '"');
        SpeciesList list = read_text(content);
        EXPECT_EQ(list.failure, Failure::no_species);
        EXPECT_TRUE(list.names.empty());
    }
}

TEST(ReadSpeciesList, AMissingFileIsAFailureAndLeavesNothingOpen) {
    TempDir dir;
    // Counting open descriptors before and after checks that a missing file, a folder and a
    // successful read each leave none open.
    std::size_t before = testing::open_descriptors();
    EXPECT_EQ(read_species_list(dir / "pokemon.ini").failure, Failure::open_failed);
    EXPECT_EQ(read_species_list(dir.path()).failure, Failure::open_failed);  // a folder
    EXPECT_EQ(read_text("Treecko").failure, std::nullopt);
    EXPECT_EQ(testing::open_descriptors(), before);
}

TEST(ReadSpeciesList, AFolderWithNonAsciiLettersWorks) {
    TempDir dir;
    // Folder names with non-ASCII letters, given as UTF-8 literals and passed as paths, must still
    // open.
    for (const char8_t* name : {u8"Pokémon – Werkzeug", u8"ポケモン"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        const std::filesystem::path folder = dir.path() / name;
        std::filesystem::create_directory(folder);
        testing::write_text(folder / "pokemon.ini", "Treecko\r\nTorchic");
        EXPECT_EQ(read_species_list(folder / "pokemon.ini").names, (Names{"Treecko", "Torchic"}));
    }
}

// "n0", "n1", ...: appended, not prefixed, since GCC 12 at -O3 takes the prefix's insert for
// an overlapping copy (a false -Wrestrict).
std::string numbered(std::size_t k) {
    std::string name(1, 'n');
    name += std::to_string(k);
    return name;
}

TEST(ReadSpeciesList, StopsAtTheLargestListAndCutsOverlongNames) {
    std::string many;
    // Ten names beyond max_species: the list keeps the first max_species, ending with
    // n(max_species − 1).
    for (std::size_t k = 0; k < max_species + 10; ++k) many += numbered(k) + '\n';
    SpeciesList list = read_text(many);
    ASSERT_EQ(list.names.size(), max_species);
    EXPECT_EQ(list.names.back(), numbered(max_species - 1));

    // Named, not a temporary: gcc 12 warns of a bound it misreads in the temporary's append.
    std::string overlong(100'000, 'x');
    list = read_text(overlong.append("\nTorchic"));
    // 100 000 x's are cut to max_name_bytes, and the next line still gives its own name.
    EXPECT_EQ(list.names, (Names{std::string(max_name_bytes, 'x'), "Torchic"}));

    // A UTF-8 name is cut before a character that does not fit whole.
    const std::string bom = "\xEF\xBB\xBF";
    // max_name_bytes − 2 bytes: é, 2 bytes in UTF-8, fits exactly; x followed by é needs 3 bytes
    // and loses é; € needs 3 and does not fit at all. With and without a mark the file is UTF-8
    // and is cut the same way.
    const std::string fits(max_name_bytes - 2, 'x');
    for (const std::string& mark : {bom, std::string()}) {
        list = read_text(mark + fits + "é\n" + fits + "xé\n" + fits + "€\n");
        EXPECT_EQ(list.names, (Names{fits + "é", fits + "x", fits}));
    }
}

TEST(ReadSpeciesList, ReadsNoFurtherThanTheLargestSpeciesFile) {
    // One name that never ends, longer than any species file: the reading stops at the cap.
    TempDir dir;
    // An opening quote that never closes, so every byte that follows belongs to one name.
    testing::write_text(dir / "pokemon.ini", "\"");
    std::filesystem::resize_file(dir / "pokemon.ini", max_species_file_bytes + 1024 * 1024);
    testing::CountingFileSystem counted;
    SpeciesList list = read_species_list(dir / "pokemon.ini");
    EXPECT_EQ(list.failure, std::nullopt);
    EXPECT_EQ(list.names.size(), 1u);
    // The reader stops after exactly max_species_file_bytes, though the file is 1 MiB longer, and
    // still gives the one name.
    EXPECT_EQ(counted.bytes_read, max_species_file_bytes);
}

TEST(ShippedSpeciesFile, NamesEveryStoredSpeciesValue) {
    SpeciesList list = read_species_list(KESTRIVO_SHIPPED_SPECIES_FILE);
    ASSERT_EQ(list.failure, std::nullopt);
    ASSERT_EQ(list.names.size(), 411u);
    struct Stored {
        const char* low;
        const char* high;
        const char* name;
    };
    // The Hoenn starters, species values 277, 280 and 283, and the ends of both halves.
    const Stored stored[] = {
        {"21", "1", "Treecko"},  {"24", "1", "Torchic"}, {"27", "1", "Mudkip"},
        {"1", "0", "Bulbasaur"}, {"251", "0", "Celebi"}, {"155", "1", "Chimecho"},
    };
    for (const Stored& s : stored) {
        // The texts are the low and high bytes of a stored value, 21 + 256 × 1 = 277 for Treecko;
        // at() also checks that each position lies inside the 411 names.
        std::optional<std::int16_t> position = position_from_texts(s.low, s.high);
        ASSERT_TRUE(position);
        EXPECT_EQ(list.names.at(static_cast<std::size_t>(*position)), s.name);
    }
}

TEST(FindSpeciesFile, BesideTheProgramFirstThenTheInstalledTree) {
    // A prefix as an installation lays it out: bin/ with the program, share/kestrivo/.
    struct Case {
        const char* what;
        bool beside;
        bool installed;
        const char* found;  // relative to the prefix
    };
    const Case cases[] = {
        {"a build tree", true, false, "bin/pokemon.ini"},
        {"an installed tree", false, true, "bin/../share/kestrivo/pokemon.ini"},
        {"both: the one beside wins", true, true, "bin/pokemon.ini"},
        {"neither: the one beside, missing", false, false, "bin/pokemon.ini"},
    };
    // Each case builds its own prefix. The lookup prefers bin/pokemon.ini, falls back to
    // ../share/kestrivo/pokemon.ini, and returns the one beside the program when neither exists,
    // so a later open reports it missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir prefix;
        std::filesystem::create_directories(prefix / "bin");
        std::filesystem::create_directories(prefix / "share/kestrivo");
        if (c.beside) testing::write_text(prefix / "bin/pokemon.ini", "Treecko\n");
        if (c.installed) testing::write_text(prefix / "share/kestrivo/pokemon.ini", "Torchic\n");
        EXPECT_EQ(find_species_file(prefix / "bin"), prefix / c.found);
    }
}

TEST(FindSpeciesFile, AFolderOfThatNameIsNoSpeciesFile) {
    TempDir prefix;
    // A folder named pokemon.ini beside the program is passed over for the installed file.
    std::filesystem::create_directories(prefix / "bin/pokemon.ini");
    std::filesystem::create_directories(prefix / "share/kestrivo");
    testing::write_text(prefix / "share/kestrivo/pokemon.ini", "Torchic\n");
    EXPECT_EQ(find_species_file(prefix / "bin"), prefix / "bin/../share/kestrivo/pokemon.ini");
}

TEST(FindSpeciesFile, TheTestsFindTheFileThatTheBuildPutsBesideThem) {
    // The test binary's own folder must be absolute, and the pokemon.ini the build puts beside it
    // must be found and hold 411 names.
    const std::filesystem::path here = program_directory();
    ASSERT_TRUE(here.is_absolute()) << here;
    const std::filesystem::path found = find_species_file(here);
    EXPECT_EQ(found, here / "pokemon.ini");
    EXPECT_EQ(read_species_list(found).names.size(), 411u);
}

}  // namespace
}  // namespace kestrivo::rom
