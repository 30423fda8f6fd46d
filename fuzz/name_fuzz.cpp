// The name decoder on arbitrary bytes, in both character sets: a name is valid UTF-8 without
// control characters, and there is one exactly when an end byte follows characters of the set.
// And the messages: read as valid UTF-8, a word replaced only where it stands, every line of a
// message laid out anew within the box.
#include <algorithm>

#include "fuzz_check.h"
#include "rom/text/messages.h"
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

    // The first bytes are a word and the word for it, the rest a message without its end byte.
    if (size < 2) return 0;
    const std::size_t from_size = std::min<std::size_t>(data[0] % 12, size - 2);
    const std::size_t to_size = std::min<std::size_t>(data[1] % 12, size - 2 - from_size);
    const std::span<const std::uint8_t> from = bytes.subspan(2, from_size);
    const std::span<const std::uint8_t> to = bytes.subspan(2 + from_size, to_size);
    const std::span<const std::uint8_t> message = bytes.subspan(2 + from_size + to_size);
    FontWidths widths{};
    for (std::size_t k = 0; k < widths.size(); ++k)
        widths[k] = static_cast<std::uint8_t>(3 + k % 8);
    for (Charset charset : {Charset::latin_set, Charset::japanese_set}) {
        if (const std::optional<std::string> text = message_text(message, charset)) {
            FUZZ_CHECK(printable_utf8(*text));
        }
        const Replacement replacement{from, to};
        std::vector<std::size_t> found;
        const std::vector<std::uint8_t> replaced =
            replace_words(message, std::span(&replacement, 1), charset, found);
        FUZZ_CHECK(found.size() == 1);
        if (found[0] == 0) FUZZ_CHECK(std::ranges::equal(replaced, message));
        FUZZ_CHECK(replaced.size() + found[0] * from.size() ==
                   message.size() + found[0] * to.size());
    }
    if (known_message(message)) {
        if (const std::optional<std::vector<std::uint8_t>> fitted = fit_message(message, widths)) {
            FUZZ_CHECK(widest_line(*fitted, widths) <= message_box_width);
        }
    }
    return 0;
}
