// Identifying a ROM (the search for the game's starter code included), reading its starter table
// and saving six texts and perhaps a level into it, on arbitrary file contents and sizes, with short reads and any one
// file call failing or a write cut short. Whatever happens, no file
// stays open, and the ROM afterwards is the ROM before or that ROM with exactly the six table bytes
// changed, the second only when the texts were byte texts and the table lay inside the file.
#include <fuzzer/FuzzedDataProvider.h>

#include "faulty_file_system.h"
#include "fuzz_check.h"
#include "memory_file_system.h"
#include "rom/header.h"
#include "rom/starter_code.h"
#include "rom/starter_table.h"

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
               0x3F773C + 6, 0x109E50 + 27, 0x109E70 + 28, 16 * 1024 * 1024})),
          any(input.ConsumeIntegral<std::uint32_t>() & 0x1FFFFFF) {}

    std::uint64_t of(std::uint64_t content_size) const {
        return std::max(content_size, kind == 0 ? 0 : kind == 1 ? picked : any);
    }
};

std::optional<rom::Header> identify(testing::FaultyFileSystem& faulty) {
    rom::Result<rom::File> file = rom::File::open(rom_path, rom::OpenMode::read_only);
    if (!file) return std::nullopt;
    rom::Result<rom::Header> header = rom::read_header(*file);
    bool closed = file->close().ok();
    FUZZ_CHECK(faulty.open_files() == 0);
    if (!header || !closed) return std::nullopt;
    return *header;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto failing = input.ConsumeIntegralInRange<std::size_t>(0, testing::call_kinds);  // last: none
    auto nth = input.ConsumeIntegralInRange<std::size_t>(1, 3);
    bool cut_short = input.ConsumeBool();
    auto most_per_read = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    SizeChoice size_choice(input);
    rom::TableTexts texts;
    for (std::string& text : texts) text = input.ConsumeRandomLengthString(5);
    std::optional<std::string> level;
    if (input.ConsumeBool()) level = input.ConsumeRandomLengthString(4);
    std::vector<std::uint8_t> content = input.ConsumeRemainingBytes<std::uint8_t>();

    fuzz::MemoryFileSystem memory;
    memory.most_per_read = most_per_read;
    fuzz::MemoryFile& file = memory.files[rom_path];
    for (std::size_t k = 0; k < content.size(); ++k) file.bytes[k] = content[k];
    file.size = size_choice.of(content.size());
    testing::FaultyFileSystem faulty(memory);
    if (failing < testing::call_kinds) faulty.fail({static_cast<testing::Call>(failing), nth, cut_short});

    const fuzz::MemoryFile before = file;
    std::optional<rom::Header> header = identify(faulty);
    if (header) {
        FUZZ_CHECK(header->title.size() == rom::title_length);
        for (std::size_t k = 0; k < rom::title_length; ++k) {
            FUZZ_CHECK(static_cast<std::uint8_t>(header->title[k]) == before.at(rom::title_offset + k));
        }
        // Only the code of our games is searched, and a table it names lies inside the file.
        if (header->table_offset) FUZZ_CHECK(rom::is_starter_game(header->game_code));
        bool from_a_release = rom::table_offset(header->title, header->language, header->version) ==
                              header->table_offset;
        if (header->table_offset && !from_a_release) {
            FUZZ_CHECK(*header->table_offset + rom::table_size <= before.size);
        }
    }
    std::optional<std::uint32_t> offset = header ? header->table_offset : std::nullopt;

    rom::Result<rom::TableTexts> read = rom::read_starters(rom_path, offset);
    FUZZ_CHECK(faulty.open_files() == 0);
    if (read) {
        for (std::size_t k = 0; k < rom::table_size; ++k) {
            FUZZ_CHECK((*read)[k] == rom::byte_text(before.at(*offset + k)));
        }
    }
    FUZZ_CHECK(file == before);

    bool failed_before_saving = faulty.failed();
    rom::Status written =
        rom::write_starters(rom_path, header.value_or(rom::Header{}), texts, level);
    FUZZ_CHECK(faulty.open_files() == 0);
    fuzz::MemoryFile saved = before;
    bool all_bytes = offset.has_value() && before.size >= *offset + rom::table_size;
    for (std::size_t k = 0; all_bytes && k < rom::table_size; ++k) {
        std::optional<std::uint8_t> byte = rom::parse_byte_text(texts[k]);
        all_bytes = byte.has_value();
        if (byte) saved.bytes[*offset + k] = *byte;
    }
    // A level goes along only where one was found, lies inside the file and is 1 to 100.
    std::optional<std::uint32_t> level_at = header ? header->level_offset : std::nullopt;
    fuzz::MemoryFile saved_with_level = saved;
    if (level) {
        std::optional<std::uint8_t> value = rom::parse_level_text(*level);
        all_bytes = all_bytes && value && level_at && *level_at < before.size;
        if (all_bytes) saved_with_level.bytes[*level_at] = *value;
    }
    // The six bytes alone are in the file only when the level's write failed after them.
    bool only_the_six = level && written.ok() == false &&
                        written.failure() == rom::Failure::level_not_written;
    FUZZ_CHECK(file == before || (all_bytes && file == saved_with_level) ||
               (only_the_six && file == saved));
    if (written) FUZZ_CHECK(all_bytes && file == saved_with_level);
    if (all_bytes && faulty.failed() == failed_before_saving) FUZZ_CHECK(written.ok());
    return 0;
}
