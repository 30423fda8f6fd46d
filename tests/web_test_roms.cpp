// Writes the synthetic ROMs that the page's browser tests and benchmark open into a folder:
//   ruby.gba          English Ruby 1.0, 16 MiB, confirmed at its known places, with the rival
//   emerald.gba       English Emerald, 16 MiB, likewise
//   named.gba         ruby.gba with the species' names, pictures, base stats and types of its
//                     own, for the draw of random starters too; with it
//   picture_N.rgba    the 64×64 RGBA picture that species N of named.gba must show
//   sapphire.gba      German Sapphire, 32 MiB, its code moved: found by the search
//   far.gba           German Emerald, 32 MiB, searched, its starter table past 16 MiB (no IPS)
//   firered.gba       English FireRed, 16 MiB, its scripts and tables where FireRed 1.0 has them,
//                     with the species' names and pictures of its own, as named.gba's
//   leafgreen.gba     German LeafGreen, 32 MiB, everything moved elsewhere by a hack
//   oak.gba           English FireRed, 16 MiB, with Professor Oak's messages at the balls and
//                     the retail free space at the end
//   oak_full.gba      oak.gba with no free space: a message that grows finds no room
//   other_game.gba    a ROM of another game
//   short.gba         shorter than a cartridge header
//   picture.png       a PNG file, no ROM
//   too_large.gba     one byte more than 32 MiB
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using namespace kestrivo;

constexpr std::uint64_t mib = 1024 * 1024;

// LeafGreen as a hack laid it out anew: its scripts, functions, tables and the rival's parties
// away from any retail place, a ball's script and the level's across the search's block
// boundaries, all below 16 MiB so that an IPS patch can still describe them.
constexpr testing::KantoBuild leafgreen_moved{
    {0x800001, 0x83FFF9, 0x900000}, 0x7FFEC, 0xA01000, 0xB00000, 0xA02000, 0xC00000, 0xD00000};

testing::RetailBuild moved(testing::RetailBuild build) {
    build.function += 0x100;
    build.trainer_function += 0x100;
    build.trainer_table += 0x100;
    build.evolution_table += 0x100;
    return build;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: web_test_roms FOLDER\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    testing::make_retail_rom(folder / "ruby.gba", "POKEMON RUBY", "AXVE", 0, testing::ruby_1_0,
                             false, 16 * mib);
    testing::make_named_ruby(folder / "named.gba");
    for (const int species : {1, 277, 280, 283, 411}) {
        const rom::Picture picture = testing::expected_picture(static_cast<std::uint8_t>(species));
        testing::write_bytes(folder / ("picture_" + std::to_string(species) + ".rgba"),
                             std::vector<std::uint8_t>(picture.rgba.begin(), picture.rgba.end()));
    }
    testing::make_retail_rom(folder / "emerald.gba", "POKEMON EMER", "BPEE", 0,
                             testing::emerald_1_0, false, 16 * mib);
    testing::make_retail_rom(folder / "sapphire.gba", "POKEMON SAPP", "AXPD", 0,
                             moved(testing::sapphire_1_2), true, 32 * mib);
    testing::RetailBuild far = moved(testing::emerald_1_0);
    far.table = static_cast<std::uint32_t>(16 * mib + 0x1000);
    testing::make_retail_rom(folder / "far.gba", "POKEMON EMER", "BPED", 0, far, true, 32 * mib);
    testing::make_kanto_rom(folder / "firered.gba");
    // Past the rival's parties.
    testing::place_species(folder / "firered.gba", testing::firered_1_0_species, 0x400000);
    testing::make_kanto_rom(folder / "leafgreen.gba", leafgreen_moved, "POKEMON LEAF", "BPGD",
                            32 * mib);
    testing::make_oak_firered(folder / "oak.gba");
    testing::make_oak_firered(folder / "oak_full.gba");
    testing::poke(folder / "oak_full.gba", 16 * mib - 1, {0x00});
    testing::make_rom(folder / "other_game.gba", "ZELDA MINISH", "BZME", 0, 16 * mib);
    testing::write_bytes(folder / "short.gba", std::vector<std::uint8_t>(100, 0));
    // A picture, with letters where a ROM's title lies but no cartridge header's 0x96.
    std::vector<std::uint8_t> png(4096, 'A');
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature.begin(), signature.end(), png.begin());
    testing::write_bytes(folder / "picture.png", png);
    testing::make_rom(folder / "too_large.gba", "POKEMON RUBY", "AXVE", 0, 32 * mib + 1);
    return 0;
}
