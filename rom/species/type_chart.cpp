/*
 * Returns the reversed circle only where a known chart lacks the retail circle but has the
 * reversed one.
 */
#include "rom/species/type_chart.h"

namespace kestrivo::rom {

TypeCircle fire_water_grass_circle(const std::optional<TypeChart>& chart) {
    constexpr TypeCircle reversed{type_fire, type_water, type_grass};
    if (chart && !chart->circle(retail_circle) && chart->circle(reversed)) return reversed;
    return retail_circle;
}

}  // namespace kestrivo::rom
