// kestrivo-cli picture: a species' front picture from the ROM, as a PNG file or on the standard
// output.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/png.h"
#include "cli/rom_names.h"
#include "rom/games/identity.h"
#include "rom/species/pictures.h"

namespace kestrivo::cli {

int picture_command(const Options& options, SpeciesNames& species, std::ostream& out,
                    std::ostream& err) {
    if (options.operands.size() != 2) {
        complain(err, "picture braucht eine ROM und ein Pokémon.");
        return usage_error;
    }
    if (!options.output) {
        complain(err, "picture braucht -o DATEI: die PNG-Datei, in die das Bild kommt.");
        return usage_error;
    }
    const std::filesystem::path rom = argument_path(options.operands[0]);
    std::optional<std::filesystem::path> output;  // none: the standard output
    if (*options.output != standard_output) output = argument_path(*options.output);
    if (output && same_file(rom, *output)) {
        complain(err, "Das Bild darf die ROM nicht überschreiben.");
        return usage_error;
    }

    // The species is named as the ROM's lists name it, and its picture read through the same
    // handle that identified the ROM.
    rom::Result<rom::File> file = rom::File::open(rom, rom::OpenMode::read_only);
    if (!file) {
        complain_about(err, rom, rom::german_reason(file.failure()));
        return rom_unusable;
    }
    const rom::Result<rom::Identity> identity = rom::identify(*file);
    if (!identity) {
        complain_about(err, rom, rom::german_reason(identity.failure()));
        return rom_unusable;
    }
    RomNames names(identity->names, species);
    const std::optional<std::uint16_t> value =
        species_value(names, options.operands[1], false, err);
    if (!value) return usage_error;
    const rom::Result<std::optional<rom::Picture>> picture =
        rom::read_picture(*file, identity->places, *value);
    if (!picture) {
        complain_about(err, rom, rom::german_reason(picture.failure()));
        return rom_unusable;
    }
    // Read only: a failing close loses nothing.
    (void)file->close();
    if (!*picture) {
        complain_about(
            err, rom, "In dieser ROM wurde kein Bild von " + std::to_string(*value) + " gefunden.");
        return rom_unusable;
    }

    const std::optional<std::vector<std::uint8_t>> png = png_of(**picture);
    if (!png) {
        constexpr std::string_view message = "Das Bild ließ sich nicht als PNG schreiben.";
        if (output) {
            complain_about(err, *output, message);
        } else {
            complain(err, message);
        }
        return write_failed;
    }
    return write_output(output, *png, "Das Bild wurde nicht geschrieben.", out, err);
}

}  // namespace kestrivo::cli
