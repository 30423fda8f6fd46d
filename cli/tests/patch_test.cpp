/*
 * Tests the patch code declared in rom/edits/patch.h: choosing a format from a file name, building
 * IPS and BPS patches from byte changes, and replacing files with write_whole_file. Each patch is
 * checked by applying it with the readers in patch_reader and comparing the result with the same
 * changes applied directly by changed. The file tests work in a TempDir and cover symbolic links,
 * long names, permissions, names that are not regular files, and failures injected through
 * FaultyFileSystem. Each checks that the folder holds no extra files afterwards.
 */
#include "rom/edits/patch.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>

#include "faulty_file_system.h"
#include "patch_reader.h"
#include "test_support.h"

namespace kestrivo::rom {
namespace {

using kestrivo::testing::Call;
using kestrivo::testing::TempDir;

// Three little-endian 16-bit species values, 277, 280 and 283, laid out as a starter table holds
// them.
constexpr std::array<std::uint8_t, 6> table{0x15, 0x01, 0x18, 0x01, 0x1B, 0x01};

// The six bytes of the table at the offset, and more changes where given.
ByteChanges table_at(std::uint64_t offset, ByteChanges more = {}) {
    // Table bytes overwrite any entry of more at the same offsets.
    for (std::size_t k = 0; k < table.size(); ++k) more[offset + k] = table[k];
    return more;
}

// The ROM the patch should produce. Every offset in changes must lie inside rom.
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> rom, const ByteChanges& changes) {
    for (const auto& [offset, byte] : changes) rom[offset] = byte;
    return rom;
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so comparisons do not depend on the order in which the directory is listed.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PatchFormat, ComesFromTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        std::optional<PatchFormat> format;
    };
    // Only the last extension counts, in any letter case. A name that is only the extension has
    // none.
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

TEST(IpsPatch, ARecordForEachRunWhereverIpsCanSayIt) {
    // One record per contiguous run, in offset order: 0x0821A8 with one byte of 42, then 0x3F76C4
    // with the six table bytes, then the end marker.
    EXPECT_EQ(*ips_patch(table_at(0x3F76C4, {{0x821A8, 42}})),
              (std::vector<std::uint8_t>{'P',  'A',  'T',  'C',  'H',  0x08, 0x21, 0xA8, 0x00,
                                         0x01, 42,   0x3F, 0x76, 0xC4, 0x00, 0x06, 0x15, 0x01,
                                         0x18, 0x01, 0x1B, 0x01, 'E',  'O',  'F'}));
    struct Case {
        const char* what;
        ByteChanges changes;
        bool expressible;
    };
    // A record may not start at the marker's offset, and every byte it writes must lie below 16
    // MiB, the reach of a 24-bit offset. The table at 0xFFFFFA ends at 0xFFFFFF, while the table
    // at 0xFFFFFB would write 0x1000000.
    const Case cases[] = {
        {"table at 0", table_at(0), true},
        {"table over 0x454F46", table_at(0x454F40), true},  // the record starts before "EOF"
        {"table at 0x454F46", table_at(0x454F46), false},   // read as the end of the patch
        {"table after 0x454F46", table_at(0x454F47), true},
        {"table up to 16 MiB", table_at(0xFFFFFA), true},
        {"table past 16 MiB", table_at(0xFFFFFB), false},
        {"table at 16 MiB", table_at(0x1000000), false},
        {"level at 0x454F46", table_at(0x100, {{0x454F46, 5}}), false},
        {"level at the last offset", table_at(0x100, {{0xFFFFFF, 5}}), true},
        {"level at 16 MiB", table_at(0x100, {{0x1000000, 5}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::vector<std::uint8_t>> patch = ips_patch(c.changes);
        ASSERT_EQ(patch.has_value(), c.expressible);
        if (!patch) continue;
        // The last change's offset is taken as the highest. Four spare zero bytes past it keep
        // every write inside the ROM, so the reader never has to grow it.
        const std::vector<std::uint8_t> rom(c.changes.rbegin()->first + 4, 0);
        EXPECT_EQ(cli::testing::apply_ips(*patch, rom), changed(rom, c.changes));
    }
}

TEST(BpsPatch, CarriesTheRomsCrcsAndGivesTheChangedRom) {
    TempDir dir;
    // Three 64 KiB blocks and 100 bytes more, so the file does not end on a block boundary.
    constexpr std::size_t size = 3 * 64 * 1024 + 100;
    std::vector<std::uint8_t> rom(size);
    // Bytes that do not repeat with the block size, so reading from a wrong place changes the
    // result.
    for (std::size_t k = 0; k < size; ++k) rom[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
    kestrivo::testing::write_bytes(dir / "rom.gba", rom);
    const ByteChanges cases[] = {
        table_at(0),
        table_at(1000, {{300, 5}}),                         // a level byte before the table
        table_at(64 * 1024 - 3),                            // over a block boundary of the reading
        table_at(size - table.size(), {{64 * 1024, 100}}),  // up to the end of the file
        table_at(2000, {{2006, 7}}),                        // one run of seven bytes
    };
    rom::Result<rom::File> file = rom::File::open(dir / "rom.gba", rom::OpenMode::read_only);
    ASSERT_TRUE(file);
    for (const ByteChanges& changes : cases) {
        // The lowest changed offset tells the cases apart.
        SCOPED_TRACE(changes.begin()->first);
        // Reads from the open ROM what bps_patch needs for these changes. Its size must match the
        // file's.
        const rom::Result<BpsSource> source = read_bps_source(*file, changes);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->size, size);
        const std::vector<std::uint8_t> patch = bps_patch(*source, changes);
        EXPECT_EQ(cli::testing::apply_bps(patch, rom), changed(rom, changes));
        // Applied to any other ROM, the source CRC refuses it.
        std::vector<std::uint8_t> other = rom;
        // Same size but one bit different, so only the source CRC can tell the two apart.
        other[size / 2] ^= 1;
        EXPECT_EQ(cli::testing::apply_bps(patch, other), std::nullopt);
    }
    // Six bytes from size - 5 reach offset size, one past the last byte.
    const rom::Result<BpsSource> past_end = read_bps_source(*file, table_at(size - 5));
    ASSERT_FALSE(past_end);
    EXPECT_EQ(past_end.failure(), rom::Failure::place_past_end);
}

TEST(WriteWholeFile, ReplacesTheFileThroughANewOne) {
    TempDir dir;
    kestrivo::testing::write_text(dir / "starters.ips", "old");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(write_whole_file(dir / "starters.ips", bytes));
    EXPECT_EQ(kestrivo::testing::read_bytes(dir / "starters.ips"), bytes);
    // Only the target is left in the folder, so no temporary file remains beside it.
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.ips"});
}

TEST(WriteWholeFile, TakesALongNameAndKeepsTheReplacedFilesPermissions) {
    TempDir dir;
    // Names may have 255 bytes; the new file beside it must not need more.
    const std::filesystem::path file = dir / (std::string(251, 'p') + ".bps");
    ASSERT_TRUE(write_whole_file(file, std::vector<std::uint8_t>{1}));
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{file.filename().string()});
#ifndef _WIN32
    // Owner read-write, group and others read: the mode set just below, which the rewrite must
    // keep.
    const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(write_whole_file(file, std::vector<std::uint8_t>{2}));
    EXPECT_EQ(std::filesystem::status(file).permissions(), shared);
#endif
}

TEST(WriteWholeFile, NeverOpensWhatAlreadyHasTheName) {
    TempDir dir;
    kestrivo::testing::write_text(dir / "victim", "keep");
    std::error_code error;
    std::filesystem::create_symlink(dir / "victim", dir / "link", error);
    // Skips the test where links cannot be made.
    if (error) GTEST_SKIP() << "no symbolic links here";
    // The new file's open refuses a link at its name instead of writing through it.
    EXPECT_EQ(rom::File::open(dir / "link", rom::OpenMode::create_new).failure(),
              rom::Failure::open_failed);
    // An existing regular file is refused as well, and its content stays.
    EXPECT_EQ(rom::File::open(dir / "victim", rom::OpenMode::create_new).failure(),
              rom::Failure::open_failed);
    EXPECT_EQ(kestrivo::testing::read_bytes(dir / "victim"),
              (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST(WriteWholeFile, LeavesNothingBehindWhenAnyStepFails) {
    // Each of the four file calls is made to fail in turn, in a fresh folder with an old file at
    // the name.
    const Call failing[] = {Call::open, Call::write, Call::flush, Call::close};
    for (Call call : failing) {
        SCOPED_TRACE(kestrivo::testing::describe({call, 1}));
        TempDir dir;
        kestrivo::testing::write_text(dir / "starters.bps", "old");
        kestrivo::testing::FaultyFileSystem files;
        files.fail({call, 1});
        EXPECT_FALSE(write_whole_file(dir / "starters.bps", std::vector<std::uint8_t>{1, 2, 3}));
        // No handle is left open on any failure path.
        EXPECT_EQ(files.open_files(), 0u);
        // The old file stays, alone and unchanged.
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.bps"});
        EXPECT_EQ(kestrivo::testing::read_bytes(dir / "starters.bps"),
                  (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }
    // A folder holds the name.
    TempDir dir;
    // A non-empty folder at the name must be refused and left in place.
    std::filesystem::create_directory(dir / "starters.bps");
    kestrivo::testing::write_text(dir / "starters.bps" / "inside", "");
    EXPECT_FALSE(write_whole_file(dir / "starters.bps", std::vector<std::uint8_t>{1}));
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"starters.bps"});
}

TEST(WriteWholeFile, WritesThroughALinkIntoTheFileItNames) {
    // The links in one folder, the files they name in another.
    TempDir dir;
    const std::filesystem::path links = dir / "out";
    const std::filesystem::path files = dir / "patches";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::filesystem::path>> links;  // a name and its target
        const char* written;                                               // in files
    };
    const Case cases[] = {
        {"relative, from the link's folder", {{"starters.bps", "../patches/ruby.bps"}}, "ruby.bps"},
        {"absolute", {{"starters.bps", files / "ruby.bps"}}, "ruby.bps"},
        {"a chain", {{"starters.bps", "next"}, {"next", "../patches/ruby.bps"}}, "ruby.bps"},
        {"to a name that nothing has yet", {{"starters.bps", "../patches/new.bps"}}, "new.bps"},
    };
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders and a ruby.bps holding old, with owner read-write
        // and group read, so that keeping its mode can be checked.
        std::filesystem::remove_all(links);
        std::filesystem::remove_all(files);
        std::filesystem::create_directory(links);
        std::filesystem::create_directory(files);
        kestrivo::testing::write_text(files / "ruby.bps", "old");
        std::filesystem::permissions(files / "ruby.bps", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
        const std::filesystem::perms permissions =
            std::filesystem::status(files / "ruby.bps").permissions();
        std::vector<std::string> link_names;
        for (const auto& [name, target] : c.links) {
            std::error_code error;
            std::filesystem::create_symlink(target, links / name, error);
            // GTEST_SKIP returns from the whole test, so the remaining cases are skipped as well.
            if (error) GTEST_SKIP() << "no symbolic links here";
            link_names.push_back(name);
        }
        std::sort(link_names.begin(), link_names.end());

        // Written through the link at out/starters.bps.
        ASSERT_TRUE(write_whole_file(links / "starters.bps", bytes));
        EXPECT_EQ(kestrivo::testing::read_bytes(files / c.written), bytes);
        // The links stay as they were, and no new file is left in either folder.
        for (const auto& [name, target] : c.links) {
            // read_symlink gives each link's stored target, relative or absolute, which must be
            // unchanged.
            EXPECT_EQ(std::filesystem::read_symlink(links / name), target);
        }
        EXPECT_EQ(folder_names(links), link_names);
        // Only the dangling-link case adds new.bps. Every case made ruby.bps.
        std::vector<std::string> file_names{"new.bps", "ruby.bps"};
        if (std::string_view(c.written) == "ruby.bps") {
            file_names = {"ruby.bps"};
            // Rewriting the named file keeps its permissions.
            EXPECT_EQ(std::filesystem::status(files / "ruby.bps").permissions(), permissions);
        }
        EXPECT_EQ(folder_names(files), file_names);
    }
}

TEST(WriteWholeFile, NeverReplacesAFolderADeviceOrAPipe) {
    TempDir dir;
    // Makes paths with names that are not regular files, each with the type it should keep.
    std::vector<kestrivo::testing::NotAFile> cases =
        kestrivo::testing::make_not_files(dir.path(), "");
    std::error_code error;
    // A link to the first of them, which the added case calls a folder, made only where links can
    // be made.
    std::filesystem::create_symlink(cases.front().path, dir / "link", error);
    if (!error) {
        cases.push_back({"a link to a folder", dir / "link", std::filesystem::file_type::symlink});
    }
    for (const kestrivo::testing::NotAFile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path folder = c.path.parent_path();
        const std::vector<std::string> before = folder_names(folder);
        const Status written = write_whole_file(c.path, std::vector<std::uint8_t>{1});
        ASSERT_FALSE(written);
        EXPECT_EQ(written.failure(), Failure::not_a_file);
        // symlink_status does not follow links, so a link must remain a link rather than be
        // replaced by a file.
        EXPECT_EQ(std::filesystem::symlink_status(c.path).type(), c.type);
        // Nothing is added beside the name.
        EXPECT_EQ(folder_names(folder), before);
    }
}

}  // namespace
}  // namespace kestrivo::rom
