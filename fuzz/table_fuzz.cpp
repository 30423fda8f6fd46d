// Identifying a ROM (the search for the game's code included), reading what it holds at its places
// and saving a list of changes into it, on arbitrary file contents and sizes, with short reads and
// any one file call failing or a write cut short. Whatever happens, no file stays open, every
// place found lies inside the file, and the ROM afterwards is the ROM before or that ROM with
// every change of the list made, the second only when the list could be made.
#include <fuzzer/FuzzedDataProvider.h>

#include "faulty_file_system.h"
#include "fuzz_check.h"
#include "memory_file_system.h"
#include "rom/edits/changes.h"
#include "rom/games/ball_scripts.h"
#include "rom/games/first_battle.h"
#include "rom/games/identity.h"
#include "rom/games/species_data_code.h"
#include "rom/games/starter_table.h"
#include "rom/species/pictures.h"
#include "rom/species/species_data.h"
namespace {

using namespace kestrivo;

constexpr const char* rom_path = "rom.gba";
constexpr std::uint64_t header_end = rom::version_offset + 1;

// The file's size: that of the given bytes, or more. Sizes around the header's end and the known
// tables' ends come up often, since off-by-one faults hide there.
struct SizeChoice {
    int kind;
    std::uint64_t picked;
    std::uint64_t any;

    explicit SizeChoice(FuzzedDataProvider& input)
        : kind(input.ConsumeIntegralInRange<int>(0, 2)),
          picked(input.PickValueInArray<std::uint64_t>(
              {header_end - 1, header_end, 0x3D25AC + 5, 0x3D25C8 + 6, 0x3F76C4 + 5, 0x3F771C + 6,
               0x3F773C + 6, 0x109E50 + 27, 0x109E70 + 28, 0x1FEC18 + 412 * 28 - 1,
               0x1F9870 + 18 * 7, 0x1F9720 + 334, 16 * 1024 * 1024})),
          any(input.ConsumeIntegral<std::uint32_t>() & 0x1FFFFFF) {}

    std::uint64_t of(std::uint64_t content_size) const {
        return std::max(content_size, kind == 0 ? 0 : kind == 1 ? picked : any);
    }
};

std::optional<rom::Identity> identify(testing::FaultyFileSystem& faulty) {
    rom::Result<rom::File> file = rom::File::open(rom_path, rom::OpenMode::read_only);
    if (!file) return std::nullopt;
    rom::Result<rom::Identity> identity = rom::identify(*file);
    bool closed = file->close().ok();
    FUZZ_CHECK(faulty.open_files() == 0);
    if (!identity || !closed) return std::nullopt;
    return *identity;
}

template <class T>
std::optional<T> maybe(FuzzedDataProvider& input) {
    if (!input.ConsumeBool()) return std::nullopt;
    return input.ConsumeIntegral<T>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto failing = input.ConsumeIntegralInRange<std::size_t>(0, testing::call_kinds);  // last: none
    auto nth = input.ConsumeIntegralInRange<std::size_t>(1, 3);
    bool cut_short = input.ConsumeBool();
    auto most_per_read = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    SizeChoice size_choice(input);
    rom::StarterValues chosen;
    for (std::uint16_t& starter : chosen.starters) starter = input.ConsumeIntegral<std::uint16_t>();
    chosen.level = maybe<std::uint8_t>(input);
    chosen.opponent = maybe<std::uint16_t>(input);
    chosen.opponent_level = maybe<std::uint8_t>(input);
    chosen.item = maybe<std::uint16_t>(input);
    const rom::Following following{input.ConsumeBool(), input.ConsumeBool()};
    // Mostly a cartridge header's fixed value, so that the search behind it is reached.
    const bool fixed_value = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    std::vector<std::uint8_t> content = input.ConsumeRemainingBytes<std::uint8_t>();

    fuzz::MemoryFileSystem memory;
    memory.most_per_read = most_per_read;
    fuzz::MemoryFile& file = memory.files[rom_path];
    for (std::size_t k = 0; k < content.size(); ++k) file.bytes[k] = content[k];
    if (fixed_value) file.bytes[rom::fixed_value_offset] = rom::fixed_value;
    file.size = size_choice.of(content.size());
    testing::FaultyFileSystem faulty(memory);
    if (failing < testing::call_kinds) faulty.fail({static_cast<testing::Call>(failing), nth, cut_short});

    const fuzz::MemoryFile before = file;
    std::optional<rom::Identity> identity = identify(faulty);
    if (identity) {
        const rom::Header& header = identity->header;
        const rom::Places& places = identity->places;
        // A file without the header's fixed value is no ROM.
        FUZZ_CHECK(before.size > rom::fixed_value_offset &&
                   before.at(rom::fixed_value_offset) == rom::fixed_value);
        FUZZ_CHECK(header.title.size() == rom::title_length);
        for (std::size_t k = 0; k < rom::title_length; ++k) {
            FUZZ_CHECK(static_cast<std::uint8_t>(header.title[k]) == before.at(rom::title_offset + k));
        }
        // Only the code of our games is searched, and every place lies inside the file.
        if (places != rom::Places{}) FUZZ_CHECK(rom::is_starter_game(header.game_code));
        if (places.table_offset) FUZZ_CHECK(*places.table_offset + rom::table_size <= before.size);
        if (places.level_offset) FUZZ_CHECK(*places.level_offset < before.size);
        if (places.item_table) {
            FUZZ_CHECK(places.item_table->offset +
                           std::uint64_t{places.item_table->count} * rom::item_entry_size <=
                       before.size);
        }
        if (places.first_battle) {
            FUZZ_CHECK(*places.first_battle + rom::first_battle_size <= before.size);
        }
        if (places.ball_scripts) {
            for (std::uint32_t script : *places.ball_scripts) {
                FUZZ_CHECK(script + rom::ball_script_size <= before.size);
            }
        }
        if (places.oak_words) {
            for (std::uint32_t word : *places.oak_words) FUZZ_CHECK(word + 4u <= before.size);
            FUZZ_CHECK(identity->oak_messages.has_value());
            for (const std::optional<rom::OakMessage>& message : *identity->oak_messages) {
                if (!message) continue;
                FUZZ_CHECK(message->at + message->bytes.size() <= before.size);
                FUZZ_CHECK(!message->bytes.empty() && message->bytes.back() == 0xFF);
                if (message->moved) {
                    FUZZ_CHECK(message->moved->home + message->moved->original.size() <=
                               before.size);
                }
            }
        }
        if (places.font_widths) FUZZ_CHECK(*places.font_widths + 512u <= before.size);
        if (places.name_table) {
            const rom::NameTable& names = *places.name_table;
            FUZZ_CHECK(names.offset + std::uint64_t{names.count} * names.entry_size <= before.size);
            FUZZ_CHECK(identity->names && identity->names->count() == names.count);
        }
        for (const auto& table : {places.picture_table, places.palette_table}) {
            if (table) FUZZ_CHECK(table->offset + (table->count + 1u) * 8u <= before.size);
        }
        if (places.base_stats_table) {
            const rom::BaseStatsTable& stats = *places.base_stats_table;
            FUZZ_CHECK(stats.offset + std::uint64_t{stats.count} * 28 <= before.size);
        }
        if (places.type_names_table) FUZZ_CHECK(*places.type_names_table + 18u * 7 <= before.size);
        if (places.type_chart) {
            FUZZ_CHECK(places.type_chart->offset + places.type_chart->size <= before.size);
            FUZZ_CHECK(before.at(places.type_chart->offset + places.type_chart->size - 1u) == 0xFF);
        }
        // What the tables say reads without a fault: as many entries as the tables have, or a
        // failing file call.
        {
            rom::Result<rom::File> opened = rom::File::open(rom_path, rom::OpenMode::read_only);
            if (opened) {
                rom::Result<rom::SpeciesData> data = rom::read_species_data(*opened, *identity);
                if (data && places.base_stats_table) {
                    FUZZ_CHECK(data->base_stats &&
                               data->base_stats->size() == places.base_stats_table->count);
                }
                if (data && places.type_names_table) FUZZ_CHECK(data->type_names->size() == 18);
            }
        }
        FUZZ_CHECK(faulty.open_files() == 0);
        // Any species' picture reads without a fault: one, or none, or a failing file call.
        for (std::uint16_t species : {std::uint16_t{1}, chosen.starters[0]}) {
            rom::Result<std::optional<rom::Picture>> picture =
                rom::read_picture(rom_path, places, species);
            FUZZ_CHECK(faulty.open_files() == 0);
            if (picture && *picture) FUZZ_CHECK(species >= 1);
        }
    }
    FUZZ_CHECK(file == before);

    bool failed_before_saving = faulty.failed();
    const rom::Identity shown = identity.value_or(rom::Identity{});
    // Made as the programs make it, reading what follows the starters (the rival's parties,
    // Professor Oak's messages and the free space) through its own handle.
    rom::Result<rom::ChangeList> list = [&]() -> rom::Result<rom::ChangeList> {
        if (!identity) return rom::make_changes(shown, chosen);
        rom::Result<rom::File> opened = rom::File::open(rom_path, rom::OpenMode::read_only);
        if (!opened) return opened.failure();
        rom::Result<rom::ChangeList> made =
            rom::make_following_changes(*opened, shown, chosen, following);
        (void)opened->close();
        return made;
    }();
    FUZZ_CHECK(faulty.open_files() == 0);
    if (!list) {
        FUZZ_CHECK(file == before);
        return 0;
    }
    rom::Status written = rom::apply_changes(rom_path, *list);
    FUZZ_CHECK(faulty.open_files() == 0);
    fuzz::MemoryFile saved = before;
    for (const rom::Change& change : list->changes) {
        for (std::size_t k = 0; k < change.bytes.size(); ++k) {
            saved.bytes[change.offset + k] = change.bytes[k];
        }
    }
    // All or none, unless putting the old bytes back failed too.
    const bool partly = !written && written.failure() == rom::Failure::partly_written;
    FUZZ_CHECK(partly || file == before || file == saved);
    if (written) FUZZ_CHECK(file == saved);
    if (faulty.failed() == failed_before_saving) FUZZ_CHECK(written.ok());
    return 0;
}
