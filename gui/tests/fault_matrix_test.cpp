// The open and save commands with each of their file calls failing in turn, and with ROMs and
// species files that changed or are hostile: the window ends where the open command stopped, a
// save that did not happen says so in German, no file stays open, and no ROM byte changes but the
// six of a save.
#include <array>
#include <functional>
#include <ostream>
#include <vector>

#include "faulty_file_system.h"
#include "form1_fixture.h"
#include "rom/species/slot_rule.h"
#include "rom/species/species_file.h"

namespace kestrivo::windows {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Call;
using testing::Fault;
using testing::FaultyFileSystem;

const Bytes ruby_starters{21, 1, 24, 1, 27, 1};  // species values 277, 280, 283
const QStringList no_fields{"", "", "", "", "", ""};
const QString nothing_saved = QStringLiteral("Es wurde nichts gespeichert.");

// What the window shows of an edit.
struct Shown {
    QString label2;
    QString label7;
    QString text7;
    bool save_enabled;
    bool lists_enabled;
    int names;  // in each of the three lists
    QStringList fields;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << "{Label2 \"" << s.label2.toStdString() << "\", Label7 \"" << s.label7.toStdString()
         << "\", Text7 \"" << s.text7.toStdString() << "\", save " << s.save_enabled
         << ", lists " << s.lists_enabled << " with " << s.names << " names, fields \""
         << s.fields.join("\" \"").toStdString() << "\"}";
}

// Where the open command stops when a call of the file it is working on fails.
enum class Stop { opening_rom, reading_header, closing_rom, reading_species, reading_table };

const char* name_of(Stop stop) {
    static constexpr std::array<const char*, 5> names{
        "opening the ROM", "reading the header", "closing the ROM", "reading the species file",
        "reading the starter table"};
    return names[static_cast<std::size_t>(stop)];
}

// The first file opened is the ROM, the second the species file, the third the ROM again.
Stop stop_of(const std::vector<Fault>& calls, std::size_t index) {
    int files_opened = 0;
    for (std::size_t k = 0; k <= index; ++k) files_opened += calls[k].call == Call::open;
    if (files_opened == 1) {
        switch (calls[index].call) {
            case Call::open: return Stop::opening_rom;
            case Call::close: return Stop::closing_rom;
            default: return Stop::reading_header;
        }
    }
    return files_opened == 2 ? Stop::reading_species : Stop::reading_table;
}

class FaultMatrix : public Form1Test {
  protected:
    Shown shown() const {
        EXPECT_EQ(list(2)->count(), list(1)->count());
        EXPECT_EQ(list(3)->count(), list(1)->count());
        return {text("Label2"),         text("Label7"),          text("Text7"),
                action("save_rom")->isEnabled(), list(1)->isEnabled(), list(1)->count(),
                fields()};
    }

    // The lists hold the first names of the species file, as many as were read before a stop.
    void expect_names_in_file_order() const {
        for (int k = 0; k < list(1)->count(); ++k) {
            ASSERT_EQ(list(1)->item(k)->text(), QStringLiteral("S%1").arg(k));
        }
    }

    // A save now either writes back the bytes that were read, or shows why not and writes nothing.
    // Whether it warns is checked when the caller knows.
    void expect_save_changes_nothing(const std::vector<std::filesystem::path>& roms,
                                     std::optional<bool> expect_warning = {}) {
        std::vector<Bytes> before;
        for (const auto& file : roms) before.push_back(testing::read_bytes(file));
        const auto warned = warnings->texts.size();
        action("save_rom")->trigger();
        if (expect_warning) {
            EXPECT_EQ(warnings->texts.size(), warned + (*expect_warning ? 1 : 0));
        }
        if (warnings->texts.size() > warned) {
            EXPECT_TRUE(warnings->texts.back().endsWith(nothing_saved))
                << warnings->texts.back().toStdString();
        }
        for (std::size_t k = 0; k < roms.size(); ++k) {
            EXPECT_EQ(testing::read_bytes(roms[k]), before[k]) << roms[k];
        }
    }

    std::filesystem::path ruby = rom("ruby.gba", "POKEMON RUBY", "AXVE", ruby_e_table, ruby_starters);
};

TEST_F(FaultMatrix, OpenStopsWhereAFileCallFailsAndTheNextOpenWorks) {
    const auto earlier = rom("sapp.gba", "POKEMON SAPP", "AXPJ", sapp_j_table, {10, 0, 20, 1, 30, 0});
    const Bytes ruby_bytes = testing::read_bytes(ruby);
    const Bytes earlier_bytes = testing::read_bytes(earlier);
    open(ruby);  // whatever Qt opens once is open from now on

    std::vector<Fault> calls;
    {
        FaultyFileSystem learn;
        open(ruby);
        calls = learn.calls_made();
    }
    const Shown complete = shown();
    ASSERT_EQ(complete.fields, QStringList({"21", "1", "24", "1", "27", "1"}));

    for (std::size_t index = 0; index < calls.size(); ++index) {
        const Fault fault = calls[index];
        SCOPED_TRACE(testing::describe(fault));
        open(earlier);
        const Shown before = shown();
        const Stop stop = stop_of(calls, index);
        // Counted around each open alone: Wine closes handles of its own now and then.
        const std::size_t descriptors = testing::open_descriptors();
        {
            FaultyFileSystem faulty;
            faulty.fail(fault);
            open(ruby);
            ASSERT_TRUE(faulty.failed());
            EXPECT_EQ(faulty.open_files(), 0u);
        }
        EXPECT_EQ(testing::open_descriptors(), descriptors);
        expect_names_in_file_order();

        Shown expected = complete;
        switch (stop) {
            case Stop::opening_rom:
                expected = before;
                expected.label2 = "Keins";
                expected.label7 = "";
                break;
            case Stop::reading_header:  // lists enabled and emptied, labels emptied
                expected = before;
                expected.label2 = expected.label7 = "";
                expected.names = 0;
                // Emptying a list that had a selection runs its click handler for position -1.
                expected.fields = QStringList{"-1", "0", "-1", "0", "-1", "0"};
                break;
            case Stop::closing_rom:
                expected.names = 0;
                expected.fields = no_fields;
                break;
            case Stop::reading_species:
                // Only making room for the names needs the size: without it they are all read.
                if (fault.call == Call::size) break;
                expected.names = shown().names;  // those before the stop, checked above
                expected.fields = no_fields;
                break;
            case Stop::reading_table:
                // A close that fails after the table was read takes nothing back.
                if (fault.call != Call::close) expected.fields = no_fields;
                break;
        }
        EXPECT_EQ(shown(), expected) << "stopped at " << name_of(stop);

        // Whatever the window shows now, saving it cannot put it into either ROM.
        bool completed = (stop == Stop::reading_species && fault.call == Call::size) ||
                         (stop == Stop::reading_table && fault.call == Call::close);
        expect_save_changes_nothing({ruby, earlier}, !completed);
        EXPECT_EQ(testing::read_bytes(ruby), ruby_bytes);
        EXPECT_EQ(testing::read_bytes(earlier), earlier_bytes);

        open(ruby);
        EXPECT_EQ(shown(), complete) << "the next open";
    }
}

TEST_F(FaultMatrix, SaveThatFailsSaysSoAndWritesAllSixBytesOrNone) {
    open(ruby);
    list(1)->set_position(4);  // species value 4: the bytes 4 and 0
    const Bytes before = testing::read_bytes(ruby);
    Bytes saved = before;
    saved[ruby_e_table] = 4;
    saved[ruby_e_table + 1] = 0;

    std::vector<Fault> calls;
    {
        FaultyFileSystem learn;
        action("save_rom")->trigger();
        calls = learn.calls_made();
    }
    ASSERT_TRUE(warnings->texts.isEmpty());
    ASSERT_EQ(testing::read_bytes(ruby), saved);

    // After the written file is closed, the window identifies it anew for the next save; a fault
    // there leaves the save done. Each save starts from the ROM as opened: one whose bytes were
    // put back behind the window's back would not be written at all.
    bool saved_and_closed = false;
    for (const Fault& fault : calls) {
        SCOPED_TRACE(testing::describe(fault));
        testing::write_bytes(ruby, before);
        open(ruby);
        list(1)->set_position(4);
        warnings->texts.clear();
        {
            FaultyFileSystem faulty;
            faulty.fail(fault);
            action("save_rom")->trigger();
            ASSERT_TRUE(faulty.failed());
            EXPECT_EQ(faulty.open_files(), 0u);
        }
        if (saved_and_closed) {
            EXPECT_TRUE(warnings->texts.isEmpty());
            EXPECT_EQ(testing::read_bytes(ruby), saved);
            continue;
        }
        saved_and_closed = fault.call == Call::close;
        ASSERT_EQ(warnings->texts.size(), 1);
        const QString& warning = warnings->texts[0];
        // A flush or close fails after the six bytes went to the file: they are all there, and
        // the warning must not say otherwise.
        bool bytes_went_out = fault.call == Call::flush || fault.call == Call::close;
        EXPECT_EQ(testing::read_bytes(ruby), bytes_went_out ? saved : before);
        EXPECT_EQ(warning.endsWith(nothing_saved), !bytes_went_out) << warning.toStdString();
    }
}

TEST_F(FaultMatrix, SaveIntoARomThatChangedOnDiskSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        const char* reason;
    };
    const Case cases[] = {
        {"deleted", [](const auto& file) { std::filesystem::remove(file); },
         "Die Datei konnte nicht geöffnet werden."},
        {"truncated", [](const auto& file) { std::filesystem::resize_file(file, 0x1000); },
         "Die Datei wurde seit dem Lesen verändert; sie ist nicht mehr dieselbe ROM. Bitte die "
         "ROM neu öffnen."},
        {"replaced by a folder",
         [](const auto& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "Die Datei konnte nicht geöffnet werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::make_rom(ruby, "POKEMON RUBY", "AXVE", 0, 0x400000);
        testing::poke(ruby, ruby_e_table, ruby_starters);
        testing::place_table_word(ruby, 0, ruby_e_table);
        open(ruby);
        list(3)->set_position(7);
        c.change(ruby);
        const bool was_file = std::filesystem::is_regular_file(ruby);
        const Bytes changed = was_file ? testing::read_bytes(ruby) : Bytes{};
        warnings->texts.clear();

        FaultyFileSystem faulty;
        action("save_rom")->trigger();
        EXPECT_EQ(faulty.open_files(), 0u);
        ASSERT_EQ(warnings->texts.size(), 1);
        EXPECT_EQ(warnings->texts[0], QString::fromUtf8(c.reason) + '\n' + nothing_saved);
        EXPECT_EQ(std::filesystem::is_regular_file(ruby), was_file) << "never created anew";
        if (was_file) {
            EXPECT_EQ(testing::read_bytes(ruby), changed);
        }
        std::filesystem::remove_all(ruby);
    }
}

TEST_F(FaultMatrix, ReadOnlyRomIsShownButNotWritten) {
    // Tests run as root, who may write any file: the file calls refuse instead.
    FaultyFileSystem faulty;
    faulty.read_only = true;
    open(ruby);
    EXPECT_EQ(text("Label2"), "POKEMON RUBY");
    EXPECT_EQ(fields(), QStringList({"21", "1", "24", "1", "27", "1"}));

    list(2)->set_position(9);
    const Bytes before = testing::read_bytes(ruby);
    action("save_rom")->trigger();
    ASSERT_EQ(warnings->texts.size(), 1);
    EXPECT_EQ(warnings->texts[0],
              QStringLiteral("Die Datei ist schreibgeschützt oder von einem anderen Programm "
                             "gesperrt.\n") +
                  nothing_saved);
    EXPECT_EQ(testing::read_bytes(ruby), before);
    EXPECT_EQ(faulty.open_files(), 0u);
}

// Species files that no one should write, and one of each shape the file may have.
TEST_F(FaultMatrix, HostileSpeciesFilesFillTheListsWithWhatTheReaderGives) {
    std::string junk(64 * 1024, '\0');
    std::uint32_t state = 12345;
    for (char& c : junk) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    std::string lines;
    for (int k = 0; k < 100'000; ++k) lines.append("Name").append(std::to_string(k)).append("\r\n");
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string content;
    };
    // A vector, not an array: gcc 12 warns of a bound it misreads in an array of these.
    const std::vector<Case> cases = {
        {"binary junk", junk},
        {"zero bytes", "\0\0\0\r\nS1\0\r\n"s + std::string(300, '\0')},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBFPokémon\r\nS1\r\n"},
        {"a byte-order mark and broken UTF-8", "\xEF\xBB\xBF\xC3\r\n\xFF\xFE\r\n\xE2\x82"},
        {"an unbalanced quote", "S0\r\n\"S1,S2\r\nS3"},
        {"only commas", std::string(5000, ',')},
        {"100,000 lines", lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::write_text(species_file, c.content);
        const rom::SpeciesList read = rom::read_species_list(species_file);
        const Bytes before = testing::read_bytes(ruby);
        {
            FaultyFileSystem faulty;
            open(ruby);
            EXPECT_EQ(faulty.open_files(), 0u);
        }
        EXPECT_EQ(text("Label2"), "POKEMON RUBY");
        ASSERT_EQ(list(1)->count(), static_cast<int>(read.names.size()));
        for (int k = 0; k < list(1)->count(); ++k) {
            ASSERT_EQ(list(1)->item(k)->text(),
                      QString::fromStdString(read.names[static_cast<std::size_t>(k)]));
        }
        // Each field holds a byte text or nothing, so a save writes those bytes or refuses.
        for (const QString& field : fields()) {
            EXPECT_TRUE(field.isEmpty() || rom::parse_byte_text(field.toStdString()))
                << field.toStdString();
        }
        expect_save_changes_nothing({ruby});
        EXPECT_EQ(testing::read_bytes(ruby), before);
    }
}

}  // namespace
}  // namespace kestrivo::windows
