#pragma once

// The random starters of kestrivo-cli: the rules and the seed from the options, and a draw from
// what a ROM says of its species.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "cli/commands.h"
#include "cli/rom_names.h"
#include "rom/files/file.h"
#include "rom/games/identity.h"
#include "rom/species/draw.h"

namespace kestrivo::cli {

struct RandomRequest {
    rom::DrawRules rules;
    std::optional<std::string> type;  // --type as given: a name of the ROM's, or a number
    std::uint32_t seed = 0;           // --seed's, or one drawn for the whole command
};

// The request that the options make; none without --random. False, said on err, where the
// options are not a valid request (a rule without --random, an unknown rule, a seed out of range).
bool random_request(const Options& options, std::optional<RandomRequest>& request,
                    std::ostream& err);

// A draw that could not be made: the German reason, and the exit status it gives.
struct NoDraw {
    int status;
    std::string message;
};

// Three starters drawn from the ROM's species data, through the handle that identified it.
std::variant<rom::Starters, NoDraw> draw_from(rom::File& file, const rom::Identity& identity,
                                              const RandomRequest& request);

// "Zufällige Starter mit Startwert 7: 277 TREECKO, 280 TORCHIC, 283 MUDKIP".
std::string drawn_text(const rom::Starters& starters, std::uint32_t seed, RomNames& names,
                       std::ostream& err);

}  // namespace kestrivo::cli
