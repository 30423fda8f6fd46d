#include "cli/patch.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

#include "faulty_file_system.h"
#include "patch_reader.h"
#include "test_support.h"

namespace kestrivo::cli {
namespace {

using kestrivo::testing::Call;
using kestrivo::testing::TempDir;

constexpr std::array<std::uint8_t, 6> table{0x15, 0x01, 0x18, 0x01, 0x1B, 0x01};

std::vector<std::uint8_t> with_table(std::vector<std::uint8_t> rom, std::size_t offset) {
    std::copy(table.begin(), table.end(), rom.begin() + static_cast<std::ptrdiff_t>(offset));
    return rom;
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PatchFormat, ComesFromTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        std::optional<PatchFormat> format;
    };
    const Case cases[] = {
        {"starters.ips", PatchFormat::ips},
        {"dir/STARTERS.IPS", PatchFormat::ips},
        {"starters.Bps", PatchFormat::bps},
        {"starters.ups", std::nullopt},
        {"ips", std::nullopt},
        {"starters.ips.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(patch_format(c.name), c.format);
    }
}

TEST(IpsPatch, OneRecordWhereverIpsCanSayIt) {
    EXPECT_EQ(*ips_patch(0x3F76C4, table),
              (std::vector<std::uint8_t>{'P', 'A', 'T', 'C', 'H', 0x3F, 0x76, 0xC4, 0x00, 0x06,
                                         0x15, 0x01, 0x18, 0x01, 0x1B, 0x01, 'E', 'O', 'F'}));
    struct Case {
        std::uint64_t offset;
        bool expressible;
    };
    const Case cases[] = {
        {0, true},         {0x454F40, true},  // the record covers "EOF" but starts before it
        {0x454F46, false},                    // a record here reads as the end of the patch
        {0x454F47, true},  {0xFFFFFA, true},  // the last byte at the last 24-bit offset
        {0xFFFFFB, false}, {0x1000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::optional<std::vector<std::uint8_t>> patch = ips_patch(c.offset, table);
        ASSERT_EQ(patch.has_value(), c.expressible);
        if (!patch) continue;
        const std::vector<std::uint8_t> rom(c.offset + table.size() + 3, 0);
        EXPECT_EQ(testing::apply_ips(*patch, rom), with_table(rom, c.offset));
    }
}

TEST(BpsPatch, CarriesTheRomsCrcsAndGivesTheNewTable) {
    TempDir dir;
    // Over a block boundary of the reading, at both ends of the file, and in between.
    constexpr std::size_t size = 3 * 64 * 1024 + 100;
    std::vector<std::uint8_t> rom(size);
    for (std::size_t k = 0; k < size; ++k) rom[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
    kestrivo::testing::write_bytes(dir / "rom.gba", rom);
    for (std::size_t offset :
         {std::size_t{0}, std::size_t{1000}, std::size_t{64 * 1024 - 3}, size - table.size()}) {
        SCOPED_TRACE(offset);
        const rom::Result<BpsSource> source = read_bps_source(dir / "rom.gba", offset, table);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->size, size);
        const std::vector<std::uint8_t> patch = bps_patch(*source, offset, table);
        EXPECT_EQ(testing::apply_bps(patch, rom), with_table(rom, offset));
        // Applied to any other ROM, the source CRC refuses it.
        std::vector<std::uint8_t> other = rom;
        other[size / 2] ^= 1;
        EXPECT_EQ(testing::apply_bps(patch, other), std::nullopt);
    }
    const rom::Result<BpsSource> past_end = read_bps_source(dir / "rom.gba", size - 5, table);
    ASSERT_FALSE(past_end);
    EXPECT_EQ(past_end.failure(), rom::Failure::table_past_end);
}

TEST(WriteWholeFile, ReplacesTheFileThroughANewOne) {
    TempDir dir;
    kestrivo::testing::write_text(dir / "starters.ips", "old");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(write_whole_file(dir / "starters.ips", bytes));
    EXPECT_EQ(kestrivo::testing::read_bytes(dir / "starters.ips"), bytes);
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.ips"});
}

TEST(WriteWholeFile, LeavesNothingBehindWhenAnyStepFails) {
    const Call failing[] = {Call::open, Call::write, Call::flush, Call::close};
    for (Call call : failing) {
        SCOPED_TRACE(kestrivo::testing::describe({call, 1}));
        TempDir dir;
        kestrivo::testing::write_text(dir / "starters.bps", "old");
        kestrivo::testing::FaultyFileSystem files;
        files.fail({call, 1});
        EXPECT_FALSE(write_whole_file(dir / "starters.bps", std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(files.open_files(), 0u);
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.bps"});
        EXPECT_EQ(kestrivo::testing::read_bytes(dir / "starters.bps"),
                  (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }
    // The rename fails: a folder holds the name.
    TempDir dir;
    std::filesystem::create_directory(dir / "starters.bps");
    kestrivo::testing::write_text(dir / "starters.bps" / "inside", "");
    EXPECT_FALSE(write_whole_file(dir / "starters.bps", std::vector<std::uint8_t>{1}));
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.bps"});
}

}  // namespace
}  // namespace kestrivo::cli
