#pragma once

// Professor Oak's message at each ball, following the ball's new starter (FireRed, LeafGreen).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/identity.h"
#include "rom/result.h"

namespace kestrivo::rom {

// Why a ball's message stays as it is.
enum class MessageProblem {
    not_found,          // the ball's question or its message was not found
    tables_missing,     // the species' names, the type names, the base stats or the font
    old_names_missing,  // it does not name the old species and type as the tables spell them
    unknown_codes,      // it holds codes whose width is not known
    word_too_wide,      // one of its words alone is wider than the message box
    no_room,            // the free space at the file's end is too small for it
};

// A German sentence for the problem, without the ball.
std::string_view german_reason(MessageProblem problem);

// A ball whose message stays as it is, and why.
struct MessageLeft {
    unsigned ball;
    MessageProblem problem;

    friend bool operator==(const MessageLeft&, const MessageLeft&) = default;
};

struct MessageChanges {
    std::vector<Change> changes;
    // What the free space holds where the changes write into it, for the check before a save.
    std::vector<Change> held;
    std::vector<MessageLeft> left_alone;
};

// The changes that make the message of each ball whose species changes name the new species and
// its first type where it named the old ones, every line within the box. The message is derived
// from the original the game had, also where an earlier save moved it. A message that fits where
// it lies, laid out as it was, is written there; one that does not moves into the free space (the
// 0xFF bytes that run up to the file's end, the first one kept) with a trailer that leads back to
// its original, which is never overwritten. A message that goes back to where it was frees its
// block again, so the retail starters give back the retail file. Nothing for a game without the
// balls' questions.
Result<MessageChanges> oak_message_changes(File& rom, const Identity& identity,
                                           const std::array<std::uint16_t, 3>& starters);

}  // namespace kestrivo::rom
