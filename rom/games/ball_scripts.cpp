/*
 * Builds and recognises the lab's ball scripts and starter-giving script by comparing fixed
 * template bytes and skipping the positions that vary. BallScriptFinder gives search_code two
 * patterns whose take callbacks run these checks and record each hit in an OnlyCopy. scripts and
 * level report what was recorded so far, giving an offset only where exactly one copy was seen.
 */
#include "rom/games/ball_scripts.h"

#include <algorithm>

namespace kestrivo::rom {

namespace {

// Script commands: setvar (0x16) with a variable number and a value, both little-endian.
constexpr std::uint8_t setvar = 0x16;
constexpr std::uint8_t vars_high = 0x40;  // variables 0x4001 to 0x4004

// The fixed bytes of a ball script; the slot's, the species' and the rival ball's bytes are left
// out here and given by ball_script_bytes.
constexpr std::array<std::uint8_t, ball_script_size> ball_template{
    0x6A, 0x5A, setvar, 0x01, vars_high, 0x00, 0x00, setvar, 0x02, vars_high,
    0x00, 0x00, setvar, 0x03, vars_high, 0x00, 0x00, setvar, 0x04, vars_high,
    0x00, 0x00, 0x21,   0x00, 0x00,      0x03, 0x00, 0x06,   0x04,
};
// The bytes that vary between copies: the two species, the rival's ball, the two after 0x21.
constexpr std::array<std::size_t, 7> ball_free{10, 11, 15, 16, 20, 23, 24};

// What the search looks for: the bytes before the slot, the same in all three balls.
constexpr std::span<const std::uint8_t> ball_anchor(ball_template.data(), ball_slot_at);

constexpr std::array<std::uint8_t, 3> level_script_start{0x79, 0x02, 0x40};
// The zero run begins after the 16-bit item, at 4 + 2 = 6, and runs 15 - 6 = 9 bytes up to the
// anchor.
constexpr std::size_t level_script_zeros_at = level_script_item_at + 2;
constexpr std::size_t level_script_zeros = level_script_anchor_at - level_script_zeros_at;

bool is_free(std::size_t at) {
    return std::find(ball_free.begin(), ball_free.end(), at) != ball_free.end();
}

}  // namespace

// The rival's ball byte at 20 is ball + 2 modulo 3: ball 0 gives 2, ball 1 gives 0, ball 2 gives
// 1. Species go in low byte first, so 0x1234 becomes 0x34 then 0x12.
std::array<std::uint8_t, ball_script_size> ball_script_bytes(unsigned ball, std::uint16_t player,
                                                             std::uint16_t rival) {
    std::array<std::uint8_t, ball_script_size> bytes = ball_template;
    bytes[ball_slot_at] = static_cast<std::uint8_t>(ball);
    bytes[ball_player_species_at] = static_cast<std::uint8_t>(player);
    bytes[ball_player_species_at + 1] = static_cast<std::uint8_t>(player >> 8);
    bytes[ball_rival_species_at] = static_cast<std::uint8_t>(rival);
    bytes[ball_rival_species_at + 1] = static_cast<std::uint8_t>(rival >> 8);
    // The rival's ball in a retail build.
    bytes[20] = static_cast<std::uint8_t>((ball + 2) % ball_count);
    return bytes;
}

bool is_ball_script(std::span<const std::uint8_t> bytes, unsigned ball) {
    // The ball range check also guards balls_ in patterns, whose index there is a slot byte read
    // from the ROM.
    if (bytes.size() < ball_script_size || ball >= ball_count) return false;
    for (std::size_t at = 0; at < ball_script_size; ++at) {
        if (is_free(at)) continue;
        const std::uint8_t expected =
            at == ball_slot_at ? static_cast<std::uint8_t>(ball) : ball_template[at];
        if (bytes[at] != expected) return false;
    }
    return true;
}

std::array<std::uint8_t, level_script_size> level_script_bytes(std::uint8_t level,
                                                               std::uint16_t item) {
    // Zero-initialised, which gives bytes 6 to 14 the zero run that is_level_script expects.
    std::array<std::uint8_t, level_script_size> bytes{};
    std::copy(level_script_start.begin(), level_script_start.end(), bytes.begin());
    bytes[level_script_level_at] = level;
    bytes[level_script_item_at] = static_cast<std::uint8_t>(item & 0xFF);
    bytes[level_script_item_at + 1] = static_cast<std::uint8_t>(item >> 8);
    std::copy(level_script_anchor.begin(), level_script_anchor.end(),
              bytes.begin() + level_script_anchor_at);
    return bytes;
}

bool is_level_script(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < level_script_size) return false;
    const auto zeros = bytes.subspan(level_script_zeros_at, level_script_zeros);
    // The level and item bytes, 3 to 5, are not compared, so any value there matches.
    return std::equal(level_script_start.begin(), level_script_start.end(), bytes.begin()) &&
           std::all_of(zeros.begin(), zeros.end(), [](std::uint8_t b) { return b == 0; }) &&
           std::equal(level_script_anchor.begin(), level_script_anchor.end(),
                      bytes.begin() + level_script_anchor_at);
}

std::array<CodePattern, 2> BallScriptFinder::patterns() {
    std::array<CodePattern, 2> patterns;
    // The anchor is the template's first five bytes, the same for all three balls, so one pattern
    // catches them all and the slot byte picks the tracker.
    patterns[0] = {ball_anchor, 0, ball_script_size,
                   [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                       const unsigned ball = bytes[ball_slot_at];
                       if (is_ball_script(bytes, ball)) balls_[ball].add(place);
                   },
                   script_alignment};
    patterns[1] = {level_script_anchor, level_script_anchor_at, level_script_size,
                   [this](std::uint64_t place, std::span<const std::uint8_t> bytes) {
                       if (is_level_script(bytes)) {
                           // With before at 15, a piece starting at 0x1000 had its anchor at
                           // 0x100F and records 0x1003, the level byte.
                           level_.add(place + level_script_level_at);
                       }
                   },
                   script_alignment};
    return patterns;
}

void BallScriptFinder::OnlyCopy::add(std::uint64_t at) {
    // Tests whether a place is held, not its value, so a copy at offset 0 still counts; a second
    // copy sets more, and found then gives nothing.
    if (place) more = true;
    place = static_cast<std::uint32_t>(at);
}

std::optional<std::array<std::uint32_t, ball_count>> BallScriptFinder::scripts() const {
    std::array<std::uint32_t, ball_count> scripts{};
    for (std::size_t ball = 0; ball < ball_count; ++ball) {
        const std::optional<std::uint32_t> found = balls_[ball].found();
        if (!found) return std::nullopt;
        scripts[ball] = *found;
    }
    return scripts;
}

std::optional<std::uint32_t> BallScriptFinder::level() const {
    return level_.found();
}

}  // namespace kestrivo::rom
