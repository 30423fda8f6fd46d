#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rom/change.h"
#include "rom/files/file.h"
#include "rom/games/games.h"
#include "rom/games/rival.h"
#include "rom/result.h"

namespace kestrivo::rom {

// What the rival's places become with new starters: each the new starter of its slot in the same
// form, as far as the new species' own line goes. Only the two species bytes of a place change,
// and only where the new species differs from the one read when the ROM was identified: a list is
// written only while each place still holds what was read (write_list). A party that two places
// share changes once.
Result<std::vector<Change>> rival_changes(File& rom, std::uint64_t file_size,
                                          std::uint32_t evolution_table, const Rival& rival,
                                          const std::array<std::uint16_t, 3>& new_starters,
                                          const Game& game);

}  // namespace kestrivo::rom
