// kestrivo-cli with a ROM that names its species itself and holds their pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/command_line.h"
#include "cli/png.h"
#include "test_support.h"

namespace kestrivo::cli {
namespace {

using kestrivo::testing::TempDir;

// Addresses passed to place_starter_code. The starters are also poked at table.
constexpr std::uint32_t function = 0x1000;
constexpr std::uint32_t table = 0x3000;
// The three functions, their tables and the pictures of a German Ruby of 4 MiB.
const kestrivo::testing::SpeciesCode code{0x20000, 0x100000, 0x20100, 0x110000, 0x20200, 0x120000};

// The exit status and the text written to standard output and standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class RomNamesCli : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace t = kestrivo::testing;
        // German Ruby of 4 MiB, the size that the addresses in code are given for.
        t::make_rom(rom, "POKEMON RUBY", "AXVD", 0, 4 * 1024 * 1024);
        t::place_starter_code(rom, function, table);
        t::poke(rom, table, {0x15, 0x01, 0x18, 0x01, 0x1B, 0x01});  // 277, 280, 283
        t::place_species_code(rom, code);
        // 412 names, all ANDERE except the three starters, so no other name can match them.
        std::vector<std::vector<std::uint8_t>> names(412, t::game_text("ANDERE"));
        names[277] = t::game_text("GECKARBOR");
        names[280] = t::game_text("FLEMMLI");
        names[283] = {0xC2, 0xD3, 0xD8, 0xE6, 0xF5, 0xFF};  // "HYdrö": a letter beyond ASCII
        t::place_names(rom, code.names, names);
        // Only 277 gets a picture. The 9 passed here is passed again to expected_picture when
        // checking it.
        t::place_picture(rom, code, 277, 9, 0x200000);
    }

    Outcome run(const std::vector<std::string>& arguments,
                const std::filesystem::path& species_file = KESTRIVO_SHIPPED_SPECIES_FILE) const {
        std::ostringstream out;
        std::ostringstream err;
        const int status = cli::run(arguments, out, err, species_file);
        return {status, out.str(), err.str()};
    }

    TempDir dir;
    const std::filesystem::path rom = dir / "rom.gba";
    const std::string rom_arg = rom.string();
};

TEST_F(RomNamesCli, ShowNamesTheSpeciesAsTheRomDoesWithoutReadingTheSpeciesFile) {
    // With a missing species file, show must still succeed and name the starters from the ROM
    // alone.
    const Outcome text = run({"show", rom_arg}, dir / "missing.ini");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");  // the species file is not read
    EXPECT_NE(text.out.find("Starter 1: 277 GECKARBOR\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Starter 3: 283 HYdrö\n"), std::string::npos) << text.out;

    // JSON keeps "name" and gives the species file's name beside it.
    const Outcome json = run({"show", "--json", rom_arg});
    ASSERT_EQ(json.status, 0) << json.err;
    // ordered_json compares object keys in order, so name must come before species_file_name.
    const auto starter = nlohmann::ordered_json::parse(json.out)[0]["starters"][0];
    EXPECT_EQ(starter,
              nlohmann::ordered_json::parse(
                  R"({"value": 277, "name": "GECKARBOR", "species_file_name": "Treecko"})"));
}

TEST_F(RomNamesCli, SetTakesANumberTheRomsNameOrTheSpeciesFilesNameInAnyCase) {
    // hydrÖ matches HYdrö with letter case ignored beyond ASCII. torchic is the species file's
    // name.
    const Outcome set = run({"set", rom_arg, "hydrÖ", "Geckarbor", "torchic"});
    ASSERT_EQ(set.status, 0) << set.err;
    const std::vector<std::uint8_t> bytes = kestrivo::testing::read_bytes(rom);
    // The table now holds 283, 277 and 280, low byte first.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + table, bytes.begin() + table + 6),
              (std::vector<std::uint8_t>{0x1B, 0x01, 0x15, 0x01, 0x18, 0x01}));
    EXPECT_EQ(run({"set", rom_arg, "280", "FLEMMLI", "Mudkip"}).status, 0);

    // An unknown name is offered the closest of the ROM's names.
    const Outcome unknown = run({"set", rom_arg, "GECKARBO", "1", "2"});
    // A close misspelling is refused with status 1 and a suggestion.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Meinten Sie GECKARBOR"), std::string::npos) << unknown.err;
}

TEST_F(RomNamesCli, PictureWritesThePixelsOfTheSpeciesPicture) {
    // By number, by the ROM's name in another letter case, and by the species file's name.
    for (const std::string species : {"277", "geckarbor", "Treecko"}) {
        SCOPED_TRACE(species);
        const std::filesystem::path png = dir / "treecko.png";
        const Outcome picture = run({"picture", rom_arg, species, "-o", png.string()});
        ASSERT_EQ(picture.status, 0) << picture.err;
        const std::vector<std::uint8_t> bytes = kestrivo::testing::read_bytes(png);
        // Decodes the written PNG back to pixels to compare them with the placed picture.
        EXPECT_EQ(picture_of_png(bytes), kestrivo::testing::expected_picture(9));
        // Removed so that each name writes a new file.
        std::filesystem::remove(png);
    }

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const std::string out = (dir / "out.png").string();
    const Case cases[] = {
        {"a species without a picture",
         {"picture", rom_arg, "280", "-o", out},
         2,
         "kein Bild von 280"},
        {"value 0", {"picture", rom_arg, "0", "-o", out}, 2, "kein Bild von 0"},
        {"an unknown name", {"picture", rom_arg, "Nobody", "-o", out}, 1, "Unbekanntes Pokémon"},
        {"no file to write", {"picture", rom_arg, "277"}, 1, "-o DATEI"},
        {"no species", {"picture", rom_arg, "-o", out}, 1, "eine ROM und ein Pokémon"},
        {"the ROM as the file",
         {"picture", rom_arg, "277", "--output", rom_arg},
         1,
         "nicht überschreiben"},
        {"no ROM", {"picture", (dir / "gone.gba").string(), "277", "-o", out}, 2, "nicht geöffnet"},
        {"a folder as the file",
         {"picture", rom_arg, "277", "-o", dir.path().string()},
         3,
         "keine Datei, sondern ein Ordner"},
    };
    const std::vector<std::uint8_t> before = kestrivo::testing::read_bytes(rom);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // No case leaves an output file.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // No case writes to the ROM, including the one that names the ROM as the output.
    EXPECT_EQ(kestrivo::testing::read_bytes(rom), before);
}

TEST_F(RomNamesCli, PictureGoesToTheStandardOutputOrThroughALink) {
    // - sends the PNG to standard output instead of to a file named -.
    const Outcome output = run({"picture", rom_arg, "277", "-o", "-"});
    ASSERT_EQ(output.status, 0) << output.err;
    EXPECT_EQ(picture_of_png(std::vector<std::uint8_t>(output.out.begin(), output.out.end())),
              kestrivo::testing::expected_picture(9));
    EXPECT_FALSE(std::filesystem::exists("-"));

    std::filesystem::create_directory(dir / "pictures");
    std::error_code error;
    // A relative link, resolved from dir, into a folder that has no treecko.png yet.
    std::filesystem::create_symlink("pictures/treecko.png", dir / "starter.png", error);
    if (error) GTEST_SKIP() << "no symbolic links here";
    const Outcome linked = run({"picture", rom_arg, "277", "-o", (dir / "starter.png").string()});
    ASSERT_EQ(linked.status, 0) << linked.err;
    // The link is kept, and the picture lands in the file it names.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "starter.png"));
    EXPECT_EQ(picture_of_png(kestrivo::testing::read_bytes(dir / "pictures" / "treecko.png")),
              kestrivo::testing::expected_picture(9));
}

}  // namespace
}  // namespace kestrivo::cli
