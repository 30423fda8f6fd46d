// The species-file reader on arbitrary bytes: fed in one piece, in random pieces and through the
// file calls with short reads and a failing call, it gives the same names, and names that a list
// can show.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <random>

#include "faulty_file_system.h"
#include "fuzz_check.h"
#include "memory_file_system.h"
#include "rom/species/species_file.h"

namespace {

using namespace kestrivo;

std::vector<std::string> parse_whole(std::span<const std::uint8_t> content) {
    rom::SpeciesParser parser;
    parser.feed(content);
    parser.finish();
    return std::move(parser.names());
}

std::vector<std::string> parse_in_pieces(std::span<const std::uint8_t> content,
                                         std::uint32_t seed) {
    std::minstd_rand random(seed);
    std::size_t longest = seed % 64 + 1;
    rom::SpeciesParser parser;
    while (!content.empty()) {
        std::size_t piece = std::min<std::size_t>(random() % (longest + 1), content.size());
        parser.feed(content.first(piece));  // empty pieces too
        content = content.subspan(piece);
    }
    parser.finish();
    return std::move(parser.names());
}

bool is_utf8(std::string_view text) {
    for (std::size_t k = 0; k < text.size();) {
        auto lead = static_cast<std::uint8_t>(text[k]);
        std::size_t length = lead < 0x80            ? 1
                             : (lead >> 5) == 0x6   ? 2
                             : (lead >> 4) == 0xE   ? 3
                             : (lead >> 3) == 0x1E  ? 4
                                                    : 0;
        if (length == 0 || k + length > text.size()) return false;
        for (std::size_t j = 1; j < length; ++j) {
            if ((static_cast<std::uint8_t>(text[k + j]) & 0xC0) != 0x80) return false;
        }
        k += length;
    }
    return true;
}

void check_names(const std::vector<std::string>& names, bool utf8_file) {
    FUZZ_CHECK(names.size() <= rom::max_species);
    for (const std::string& name : names) {
        FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
        // A Windows-1252 letter takes at most three bytes in UTF-8.
        FUZZ_CHECK(name.size() <= (utf8_file ? 1 : 3) * rom::max_name_bytes);
        // Bytes of an ANSI file always become proper UTF-8, and a file without a byte-order mark
        // is taken as it is only when it is proper UTF-8; one with the mark is taken as it is.
        if (!utf8_file) FUZZ_CHECK(is_utf8(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto seed = input.ConsumeIntegral<std::uint32_t>();
    auto most_per_read = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    auto failing = input.ConsumeIntegralInRange<std::size_t>(0, testing::call_kinds);  // last: none
    auto nth = input.ConsumeIntegralInRange<std::size_t>(1, 4);
    std::vector<std::uint8_t> content = input.ConsumeRemainingBytes<std::uint8_t>();

    std::vector<std::string> names = parse_whole(content);
    bool utf8_file = content.size() >= 3 && content[0] == 0xEF && content[1] == 0xBB &&
                     content[2] == 0xBF;
    check_names(names, utf8_file);
    FUZZ_CHECK(parse_in_pieces(content, seed) == names);

    fuzz::MemoryFileSystem memory;
    memory.most_per_read = most_per_read;
    fuzz::MemoryFile& file = memory.files["pokemon.ini"];
    file.size = content.size();
    for (std::size_t k = 0; k < content.size(); ++k) file.bytes[k] = content[k];
    testing::FaultyFileSystem faulty(memory);
    if (failing < testing::call_kinds) faulty.fail({static_cast<testing::Call>(failing), nth});

    rom::SpeciesList list = rom::read_species_list("pokemon.ini");
    FUZZ_CHECK(faulty.open_files() == 0);
    FUZZ_CHECK(list.names.size() <= names.size() &&
               std::equal(list.names.begin(), list.names.end(), names.begin()));
    if (!faulty.failed() || failing == static_cast<std::size_t>(testing::Call::size)) {
        // Without a fault, or with only the size unknown, the file reads as in one piece.
        FUZZ_CHECK(list.names == names);
        FUZZ_CHECK(list.failure == (names.empty() ? std::optional(rom::Failure::no_species)
                                                  : std::nullopt));
    } else {
        FUZZ_CHECK(list.failure.has_value());
    }
    return 0;
}
