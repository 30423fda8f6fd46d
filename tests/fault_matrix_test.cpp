// Every file call of identifying a ROM, reading its places, saving a list of changes and reading
// the species file fails in turn; each time the failure is reported, no file stays open and the ROM
// holds all its old bytes or, once every change has been written, all the new ones.
#include <gtest/gtest.h>

#include <functional>

#include "faulty_file_system.h"
#include "rom/edits/changes.h"
#include "rom/games/identity.h"
#include "rom/species/species_file.h"
#include "test_support.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace kestrivo::rom {
namespace {

using testing::Call;
using testing::FaultyFileSystem;

constexpr std::uint32_t ruby_table = 0x3F76C4;
constexpr std::uint64_t rom_size = ruby_table + 0x1000;  // the table and a little more
const std::vector<std::uint8_t> stored{4, 1, 7, 1, 10, 1};
const std::vector<std::uint8_t> chosen{21, 1, 24, 1, 27, 1};
constexpr std::uint32_t ruby_level = 0x821A8;
constexpr std::uint32_t ruby_battle = 0x0B8EC;
// The starters, their level, the first battle's species (Zigzagoon) and its level.
const StarterValues choice{{277, 280, 283}, 42, 288, 3};

Failure failure_of(Call call) {
    switch (call) {
        case Call::open: return Failure::open_failed;
        case Call::read: return Failure::read_failed;
        case Call::write: return Failure::write_failed;
        case Call::size: return Failure::read_failed;
        case Call::flush: return Failure::flush_failed;
        case Call::close: return Failure::close_failed;
    }
    return Failure::open_failed;
}

template <class T>
std::optional<Failure> failure_of(const Result<T>& result) {
    if (result) return std::nullopt;
    return result.failure();
}

// What the open command does with the ROM before it reads the species file.
std::optional<Failure> identify_and_close(const std::filesystem::path& path) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    Result<Identity> identity = identify(*rom);
    if (!identity) return identity.failure();
    return failure_of(rom->close());
}

// English Ruby 1.0 as the open command identifies it.
const Places ruby_places{ruby_table, ruby_level, ruby_battle, 0x1F04FC, 0x203B68, {}, {}, {}};

// Reads what the ROM holds at its places, through a file opened for that.
std::optional<Failure> read_places(const std::filesystem::path& path) {
    Result<File> rom = File::open(path, OpenMode::read_only);
    if (!rom) return rom.failure();
    if (Result<StarterValues> values = read_values(*rom, ruby_places); !values) {
        return values.failure();
    }
    (void)rom->close();  // read only: the bytes read stand
    return std::nullopt;
}

class FaultMatrix : public ::testing::Test {
  protected:
    void SetUp() override {
        descriptors_before = testing::open_descriptors();
        make_rom();
        pristine = testing::read_bytes(rom);
        shown = *identify_rom(rom);
        ASSERT_EQ(shown.places, ruby_places);
        written = pristine;
        std::copy(chosen.begin(), chosen.end(), written.begin() + ruby_table);
        written[ruby_level] = 42;
        const std::vector<std::uint8_t> zigzagoon{0x90, 0x21, 0x49, 0x00};
        std::copy(zigzagoon.begin(), zigzagoon.end(), written.begin() + ruby_battle);
        written[ruby_battle + 14] = 3;
    }
    void TearDown() override { EXPECT_EQ(testing::open_descriptors(), descriptors_before); }

    std::optional<Failure> save(const std::filesystem::path& path) const {
        Result<ChangeList> list = make_changes(shown, choice);
        if (!list) return list.failure();
        return failure_of(apply_changes(path, *list));
    }

    // English Ruby 1.0 with its code where the retail build has it; or a small FireRed.
    void make_rom() {
        if (kanto) {
            testing::make_kanto_rom(rom, small_firered, "POKEMON FIRE", "BPRE", 1024 * 1024);
            return;
        }
        testing::make_rom(rom, "POKEMON RUBY", "AXVE", 0, rom_size);
        testing::place_retail_code(rom, testing::ruby_1_0);
        testing::poke(rom, ruby_table, stored);
    }
    static constexpr testing::KantoBuild small_firered{
        {0x10001, 0x10101, 0x10201}, 0x10301, 0x11000, 0x20000, 0x12000, 0x40000, 0x60000};
    bool kanto = false;

    // Runs the operation cleanly to learn its calls, then once with each of them failing.
    void each_fault(const std::function<std::optional<Failure>()>& operation,
                    const std::function<void(testing::Fault, std::optional<Failure>)>& check) {
        FaultyFileSystem faulty;
        ASSERT_EQ(operation(), std::nullopt) << "without a fault";
        std::vector<testing::Fault> faults = faulty.calls_made();
        ASSERT_FALSE(faults.empty());
        for (testing::Fault fault : faults) {
            SCOPED_TRACE(testing::describe(fault));
            make_rom();
            faulty.fail(fault);
            std::optional<Failure> outcome = operation();
            ASSERT_TRUE(faulty.failed());
            EXPECT_EQ(faulty.open_files(), 0u);
            check(fault, outcome);
        }
    }

    // What a save that met this fault reported and left in the ROM.
    void check_save(testing::Fault fault, std::optional<Failure> outcome) const {
        // A file that opens for reading but not for writing is write-protected.
        bool opened_read_only = fault.call == Call::open && fault.nth == 1;
        EXPECT_EQ(outcome, opened_read_only ? Failure::read_only : failure_of(fault.call));
        // A failed flush or close comes after the bytes reached the file: they are all there,
        // and the user is told that the disk may not have them.
        bool bytes_went_out = fault.call == Call::flush || fault.call == Call::close;
        EXPECT_TRUE(testing::read_bytes(rom) == (bytes_went_out ? written : pristine));
    }

    testing::TempDir dir;
    std::filesystem::path rom = dir / "rom.gba";
    Identity shown;                      // what the open command identified
    std::vector<std::uint8_t> pristine;  // the ROM as made
    std::vector<std::uint8_t> written;   // the ROM with every change of the choice
    std::size_t descriptors_before = 0;
};

TEST_F(FaultMatrix, IdentifyingAndReadingTheStartersReportEveryFaultAndChangeNothing) {
    struct Operation {
        std::function<std::optional<Failure>()> run;
        bool close_comes_after_the_reading;  // then the bytes read stand
    };
    const Operation operations[] = {
        {[&] { return identify_and_close(rom); }, false},
        {[&] { return read_places(rom); }, true},
    };
    for (const Operation& operation : operations) {
        each_fault(operation.run, [&](testing::Fault fault, std::optional<Failure> outcome) {
            bool read_whole = operation.close_comes_after_the_reading && fault.call == Call::close;
            EXPECT_EQ(outcome, read_whole ? std::nullopt : std::optional(failure_of(fault.call)));
            EXPECT_TRUE(testing::read_bytes(rom) == pristine);
        });
    }
}

TEST_F(FaultMatrix, SavingWritesEveryChangeOrNoneAndReportsEveryFault) {
    each_fault(
        [&] { return save(rom); },
        [&](testing::Fault fault, std::optional<Failure> outcome) { check_save(fault, outcome); });
}

// FireRed's list: six halfwords in the ball scripts, the level, and the rival's 27 parties.
TEST_F(FaultMatrix, SavingFireRedsScriptsLevelAndRivalWritesEveryChangeOrNone) {
    kanto = true;
    make_rom();
    pristine = testing::read_bytes(rom);
    const Identity firered = *identify_rom(rom);
    ASSERT_EQ(firered.rival.places.size(), 27u);
    Result<ChangeList> list = [&]() -> Result<ChangeList> {
        Result<File> file = File::open(rom, OpenMode::read_only);
        if (!file) return file.failure();
        return make_changes_with_rival(*file, firered, {{25, 152, 277}, 9, {}, {}});
    }();
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->changes.size(), 6u + 1u + 27u);
    ASSERT_TRUE(apply_changes(rom, *list).ok());
    written = testing::read_bytes(rom);
    make_rom();

    each_fault(
        [&] { return failure_of(apply_changes(rom, *list)); },
        [&](testing::Fault fault, std::optional<Failure> outcome) { check_save(fault, outcome); });
}

TEST_F(FaultMatrix, ReadingTheSpeciesFileKeepsTheNamesBeforeAFaultAndReportsIt) {
    // Over one read's worth, so that a fault can hit the first, a middle and the last read.
    std::string content;
    for (int k = 0; content.size() < 70'000; ++k)
        content.append("Species").append(std::to_string(k)).append("\r\n");
    testing::write_text(dir / "pokemon.ini", content);
    const std::vector<std::string> all = read_species_list(dir / "pokemon.ini").names;

    SpeciesList list;
    each_fault(
        [&] {
            list = read_species_list(dir / "pokemon.ini");
            return list.failure;
        },
        [&](testing::Fault fault, std::optional<Failure> outcome) {
            // The size only helps to make room: without it the whole list is still read.
            EXPECT_EQ(outcome, fault.call == Call::size ? std::nullopt
                                                        : std::optional(failure_of(fault.call)));
            ASSERT_LE(list.names.size(), all.size());
            EXPECT_TRUE(std::equal(list.names.begin(), list.names.end(), all.begin()));
            if (fault.call == Call::size || fault.call == Call::close) {
                EXPECT_EQ(list.names, all);
            }
        });
}

TEST_F(FaultMatrix, AWriteCutShortPutsEveryOldByteBackOrSaysWhatHappened) {
    FaultyFileSystem faulty;
    // The first write, the table's, half done; then the level's, after the table went in.
    for (std::size_t nth : {1u, 2u, 4u}) {
        SCOPED_TRACE(nth);
        make_rom();
        faulty.fail({Call::write, nth, true});
        EXPECT_EQ(save(rom), Failure::write_failed);
        EXPECT_TRUE(testing::read_bytes(rom) == pristine);
    }

    // The restore fails too. Where the failed write had put half its bytes in, the user must not
    // be told that nothing was saved; where it had put none in (a full disk), the file is as it
    // was and nothing else may be claimed.
    std::vector<std::uint8_t> half = pristine;
    std::copy_n(chosen.begin(), 3, half.begin() + ruby_table);
    struct Case {
        bool cut_short;
        Failure outcome;
        const std::vector<std::uint8_t>& file;
    };
    for (const Case& c : {Case{true, Failure::partly_written, half},
                          Case{false, Failure::write_failed, pristine}}) {
        SCOPED_TRACE(c.cut_short);
        make_rom();
        faulty.fail({Call::write, 1, c.cut_short});
        faulty.fail_also({Call::write, 2});
        EXPECT_EQ(save(rom), c.outcome);
        EXPECT_TRUE(testing::read_bytes(rom) == c.file);
        EXPECT_EQ(faulty.open_files(), 0u);
    }
}

TEST_F(FaultMatrix, AReadOnlyRomIsReadButNeverWritten) {
    FaultyFileSystem faulty;
    faulty.read_only = true;
    EXPECT_EQ(identify_and_close(rom), std::nullopt);
    EXPECT_EQ(read_places(rom), std::nullopt);
    EXPECT_EQ(save(rom), Failure::read_only);
    EXPECT_TRUE(testing::read_bytes(rom) == pristine);
    EXPECT_EQ(faulty.open_files(), 0u);
}

#ifdef _WIN32

// The faults above hit Windows' own file calls: what passes through are Windows' file handles.
TEST_F(FaultMatrix, WrapsTheFileCallsOfWindows) {
    FaultyFileSystem faulty;
    std::optional<FileSystem::Handle> handle = faulty.open(rom, OpenMode::read_only);
    ASSERT_TRUE(handle);
    EXPECT_EQ(::GetFileType(reinterpret_cast<HANDLE>(*handle)), FILE_TYPE_DISK);
    EXPECT_TRUE(faulty.close(*handle));
}

#endif

}  // namespace
}  // namespace kestrivo::rom
