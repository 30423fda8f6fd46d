#include "rom/species/slot_pools.h"

#include <algorithm>
#include <climits>

namespace kestrivo::rom {

bool completes(const Slots& slots, std::span<const unsigned> filled, bool balanced) {
    auto fits = [&](unsigned low, unsigned high) {
        // The filled slots' species lie in the window, and in a shared pool.
        if (slots.shared) return slots.pools[0]->count(low, high) >= 3;
        for (std::size_t k = filled.size(); k < 3; ++k) {
            if (slots.pools[k]->count(low, high) == 0) return false;
        }
        return true;
    };
    if (!balanced) return fits(0, UINT_MAX);
    auto window_fits = [&](unsigned m) { return fits(m, m * 11 / 10); };
    if (filled.empty()) {
        for (std::size_t k = 0; k < (slots.shared ? 1 : 3); ++k) {
            for (const Candidate& c : slots.pools[k]->members()) {
                if (window_fits(c.total)) return true;
            }
        }
        return false;
    }
    const auto [lowest, highest] = std::minmax_element(filled.begin(), filled.end());
    // The window from m holds the filled totals where 10 × highest <= 11m and m <= lowest.
    for (unsigned m = (10 * *highest + 10) / 11; m <= *lowest; ++m) {
        if (window_fits(m)) return true;
    }
    return false;
}

}  // namespace kestrivo::rom
