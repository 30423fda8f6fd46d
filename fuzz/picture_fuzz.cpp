// The picture decoder on arbitrary bytes: LZ77 data unpacks to exactly the size it declares or to
// nothing, never more than the largest size asked for, and whatever unpacks turns into pixels that
// are transparent or opaque.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_check.h"
#include "rom/species/lz77.h"
#include "rom/species/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrivo::rom;
    FuzzedDataProvider input(data, size);
    const auto largest = input.ConsumeIntegralInRange<std::size_t>(0, 0x4000);
    const std::vector<std::uint8_t> packed = input.ConsumeRemainingBytes<std::uint8_t>();

    const std::optional<std::vector<std::uint8_t>> unpacked = lz77_unpack(packed, largest);
    if (!unpacked) return 0;
    FUZZ_CHECK(lz77_size(packed) == unpacked->size());
    FUZZ_CHECK(unpacked->size() <= largest);
    if (unpacked->size() < picture_tile_bytes + palette_bytes) return 0;

    // The data's own start as the palette, its end as the tiles.
    const Picture picture = decode_picture(std::span(*unpacked).last<picture_tile_bytes>(),
                                           std::span(*unpacked).first<palette_bytes>());
    for (std::size_t k = 3; k < picture.rgba.size(); k += 4) {
        FUZZ_CHECK(picture.rgba[k] == 0 || picture.rgba[k] == 255);
        if (picture.rgba[k] == 0) {
            FUZZ_CHECK(picture.rgba[k - 1] == 0 && picture.rgba[k - 2] == 0 &&
                       picture.rgba[k - 3] == 0);
        }
    }
    return 0;
}
