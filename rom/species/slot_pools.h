#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The species each slot of a draw may take, and whether a choice still leaves the other slots
// something to take.
namespace kestrivo::rom {

// A species a slot may take.
struct Candidate {
    std::uint16_t species;
    unsigned total;  // base stat total, 0 where the base stats are not known
    std::uint8_t type;
};

// A slot's candidates, by species value, with how many have each base stat total or less.
class Pool {
  public:
    explicit Pool(std::vector<Candidate> members) : members_(std::move(members)) {
        unsigned top = 0;
        for (const Candidate& c : members_) top = std::max(top, c.total);
        at_most_.assign(top + 1, 0);
        for (const Candidate& c : members_) ++at_most_[c.total];
        for (std::size_t t = 1; t < at_most_.size(); ++t) at_most_[t] += at_most_[t - 1];
    }

    const std::vector<Candidate>& members() const { return members_; }

    // How many members have a total from low to high.
    std::size_t count(unsigned low, unsigned high) const {
        if (at_most_.empty() || low >= at_most_.size() || low > high) return 0;
        const std::size_t up_to = at_most_[std::min<std::size_t>(high, at_most_.size() - 1)];
        return up_to - (low == 0 ? 0 : at_most_[low - 1]);
    }

  private:
    std::vector<Candidate> members_;
    std::vector<std::size_t> at_most_;
};

// Where each slot draws from: one pool for all three, or three with no species in two.
struct Slots {
    std::array<const Pool*, 3> pools{};
    bool shared = false;
};

// Whether the slots after the filled ones, which hold species of these totals, can still be
// filled: a species each, none twice, and with balance all in one window of totals from m to
// 11m/10. A window need start only at a species' total, or, with slots filled, from 10/11 of
// their highest total to their lowest: each try is a few counts, never a search through pairs.
bool completes(const Slots& slots, std::span<const unsigned> filled, bool balanced);

}  // namespace kestrivo::rom
