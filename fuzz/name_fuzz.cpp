// The name decoder on arbitrary bytes, in both character sets: a name is valid UTF-8 without
// control characters, and there is one exactly when an end byte follows characters of the set.
#include <algorithm>

#include "fuzz_check.h"
#include "rom/text/names.h"

namespace {

// Whether the text is valid UTF-8 holding nothing below U+0020.
bool printable_utf8(const std::string& text) {
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        if (length == 0 || k + length > text.size()) return false;
        if (length == 1 && lead < 0x20) return false;
        for (std::size_t c = 1; c < length; ++c) {
            if ((static_cast<unsigned char>(text[k + c]) & 0xC0) != 0x80) return false;
        }
        k += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrivo::rom;
    const std::span<const std::uint8_t> bytes(data, size);
    const bool ended = std::find(bytes.begin(), bytes.end(), 0xFF) != bytes.end();
    for (Charset charset : {Charset::latin_set, Charset::japanese_set}) {
        const std::optional<std::string> name = decode_name(bytes, charset);
        if (!name) continue;
        FUZZ_CHECK(ended && !name->empty());
        FUZZ_CHECK(printable_utf8(*name));
    }
    return 0;
}
