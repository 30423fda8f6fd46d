#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "rom/species/species_data.h"

namespace kestrivo::rom {

// A type number is a byte: the chart of a hack may name any of them.
inline constexpr std::size_t type_count = 256;
inline constexpr std::uint8_t super_effective = 20;

// A type circle: circle[i] is super effective against circle[i + 1], the last against the first.
using TypeCircle = std::array<std::uint8_t, 3>;

// Which attacking type is super effective against which defending type, as the ROM's chart says.
class TypeChart {
  public:
    explicit TypeChart(const std::vector<TypeEffect>& chart) : strong_(type_count * type_count) {
        for (const TypeEffect& e : chart) {
            if (e.factor == super_effective) strong_[e.attacker * type_count + e.defender] = true;
        }
    }
    bool strong(std::uint8_t attacker, std::uint8_t defender) const {
        return strong_[attacker * type_count + defender];
    }
    bool circle(const TypeCircle& c) const {
        return strong(c[0], c[1]) && strong(c[1], c[2]) && strong(c[2], c[0]);
    }

  private:
    std::vector<bool> strong_;
};

// Water beats Fire beats Grass beats Water in the retail chart.
inline constexpr TypeCircle retail_circle{type_water, type_fire, type_grass};

// Fire, Water and Grass as the ROM's chart turns them, where it makes them a circle; otherwise,
// and where the chart is not known, as the retail games do.
TypeCircle fire_water_grass_circle(const std::optional<TypeChart>& chart);

}  // namespace kestrivo::rom
