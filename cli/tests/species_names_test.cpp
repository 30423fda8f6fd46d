#include "rom/species/species_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kestrivo::rom {
namespace {

TEST(Folded, LowersAsciiAndLatin1Capitals) {
    struct Case {
        const char* name;
        const char* folded;
    };
    const Case cases[] = {
        {"TREECKO", "treecko"},
        {"Mr. Mime", "mr. mime"},
        {"FLAB\xC3\x89"
         "B\xC3\x89",
         "flab\xC3\xA9"
         "b\xC3\xA9"},                                   // FLABÉBÉ
        {"\xC3\x80\xC3\x9E", "\xC3\xA0\xC3\xBE"},        // À and Þ, the ends
        {"\xC3\x97", "\xC3\x97"},                        // × is no letter
        {"\xC3\x9F", "\xC3\x9F"},                        // ß has no capital here
        {"Nidoran\xE2\x99\x80", "nidoran\xE2\x99\x80"},  // ♀ stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folded(c.name), c.folded);
    }
}

// A list long enough for every slot rule: "n0" to "n599", and two names of our own.
std::vector<std::string> long_list() {
    std::vector<std::string> names;
    for (int k = 0; k < 600; ++k) {
        // Appended, not prefixed: GCC 12 at -O3 warns falsely about "n" + std::to_string(k).
        std::string name = "n";
        name += std::to_string(k);
        names.push_back(std::move(name));
    }
    names[10] =
        "Flab\xC3\xA9"
        "b\xC3\xA9";
    names[11] = "Treecko";
    names[12] = "TREECKO";  // the first of equal names counts
    return names;
}

TEST(LookUpSpecies, NumbersAreValuesAndNamesFollowTheSlotRule) {
    struct Case {
        const char* text;
        SpeciesLookup found;
    };
    const Case cases[] = {
        {"0", std::uint16_t{0}},
        {"00277", std::uint16_t{277}},
        {"65535", std::uint16_t{65535}},
        {"65536", NumberOutOfRange{}},
        {"99999999999999999999", NumberOutOfRange{}},
        {"-1", NumberOutOfRange{}},
        {"n255", std::uint16_t{255}},
        {"N256", std::uint16_t{257}},  // from 256 on, the value is one more than the position
        {"n510", std::uint16_t{511}},
        {"n511", PositionTooHigh{511}},  // low byte 256: the window cannot save it either
        {"treecko", std::uint16_t{11}},
        {"FLAB\xC3\x89"
         "B\xC3\x89",
         std::uint16_t{10}},
    };
    const std::vector<std::string> names = long_list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SpeciesLookup found = look_up_species(names, c.text);
        ASSERT_EQ(found.index(), c.found.index());
        if (const auto* value = std::get_if<std::uint16_t>(&c.found)) {
            EXPECT_EQ(std::get<std::uint16_t>(found), *value);
        }
        if (const auto* too_high = std::get_if<PositionTooHigh>(&c.found)) {
            EXPECT_EQ(std::get<PositionTooHigh>(found).position, too_high->position);
        }
    }
}

TEST(LookUpSpecies, AnUnknownNameGetsTheThreeClosestNamesEachOnce) {
    const std::vector<std::string> names{"?",
                                         "Bulbasaur",
                                         "?",
                                         "Treecko",
                                         "Torchic",
                                         "Mudkip",
                                         "Flab\xC3\xA9"
                                         "b\xC3\xA9"};
    struct Case {
        const char* text;
        const char* closest;
    };
    const Case cases[] = {
        {"Treeko", "Treecko"},
        {"flabebe",
         "Flab\xC3\xA9"
         "b\xC3\xA9"},  // é is one letter off, not two bytes
        // The list's placeholder for an unused value is no name to offer.
        {"??", "Mudkip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SpeciesLookup found = look_up_species(names, c.text);
        ASSERT_TRUE(std::holds_alternative<UnknownName>(found));
        const std::vector<std::string>& closest = std::get<UnknownName>(found).closest;
        ASSERT_EQ(closest.size(), 3u);
        EXPECT_EQ(closest[0], c.closest);
        EXPECT_EQ(std::set<std::string>(closest.begin(), closest.end()).size(), 3u);
        EXPECT_EQ(std::count(closest.begin(), closest.end(), "?"), 0);
    }
    EXPECT_TRUE(std::get<UnknownName>(look_up_species({}, "Treecko")).closest.empty());
    // A text far longer than any name gets no hint, rather than minutes of comparisons.
    EXPECT_TRUE(std::get<UnknownName>(look_up_species(names, std::string(100000, 'x'))).closest.empty());
}

TEST(NameOfValue, IsTheNameAtTheValuesListPosition) {
    struct Case {
        std::uint16_t value;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {0, "n0"},
        {255, "n255"},
        {256, std::nullopt},  // no position: it is not species 255
        {257, "n256"},
        {511, "n510"},
        {512, std::nullopt},  // high byte 2: nothing selected
        {65535, std::nullopt},
    };
    const std::vector<std::string> names = long_list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(name_of_value(names, c.value), c.name);
    }
    EXPECT_EQ(name_of_value({"a", "b"}, 2), std::nullopt);  // past the end of the list
}

}  // namespace
}  // namespace kestrivo::rom
