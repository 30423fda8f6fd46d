#pragma once

// Which names a ROM's species go by in kestrivo-cli, as in the window: the ROM's own where its
// name table was found, else those of the species file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "rom/species/species_names.h"
#include "rom/text/names.h"

namespace kestrivo::cli {

class RomNames {
  public:
    RomNames(const std::optional<rom::SpeciesNames>& rom_names, SpeciesNames& species_file);

    bool from_rom() const { return rom_list_.has_value(); }

    // The name the window's list gives a species value; the species file is read only where the
    // ROM has no names.
    std::optional<std::string> name(std::uint16_t value, std::ostream& err);

    // The species file's name of a value, where the ROM has names of its own (else none).
    std::optional<std::string> species_file_name(std::uint16_t value, std::ostream& err);

    // A number, else a name of the ROM's list, else one of the species file, without regard to
    // case; an unknown name is offered the closest of the list the window shows.
    rom::SpeciesLookup look_up(std::string_view text, std::ostream& err);

  private:
    std::optional<std::vector<std::string>> rom_list_;
    SpeciesNames& species_file_;
};

// The value that a SPECIES text stands for; none, said on err in German, where it stands for none
// or, for a name, for a list position that the starter table (or with `opponent` the first
// battle's code, which holds fewer) cannot take.
std::optional<std::uint16_t> species_value(RomNames& names, const std::string& text, bool opponent,
                                           std::ostream& err);

// Whether the two paths name the same existing file.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kestrivo::cli
