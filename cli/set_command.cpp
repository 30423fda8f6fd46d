// kestrivo-cli set: three starters, and their level, into a ROM or into a patch.
#include <array>
#include <variant>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/patch.h"
#include "cli/species_names.h"
#include "rom/header.h"
#include "rom/starter_table.h"

namespace kestrivo::cli {

namespace {

// The three species values, or the usage error that the arguments make.
std::optional<std::array<std::uint16_t, starter_count>> species_values(
    const std::vector<std::string>& texts, SpeciesNames& species, std::ostream& err) {
    std::array<std::uint16_t, starter_count> values{};
    bool all_known = true;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        const std::string& text = texts[slot];
        const std::vector<std::string> none;
        const SpeciesLookup found =
            look_up_species(is_number(text) ? none : species.names(err), text);
        if (const auto* value = std::get_if<std::uint16_t>(&found)) {
            values[slot] = *value;
            continue;
        }
        all_known = false;
        if (std::holds_alternative<NumberOutOfRange>(found)) {
            complain(err, "Die Zahl " + text + " liegt nicht zwischen 0 und 65535.");
        } else if (const auto* too_high = std::get_if<PositionTooHigh>(&found)) {
            complain(err, in_quotes(text) + " steht an Platz " +
                              std::to_string(too_high->position) +
                              " der Liste; die Starter-Tabelle nimmt nur die Plätze bis 510. "
                              "Geben Sie den Wert als Zahl an.");
        } else if (const auto* unknown = std::get_if<UnknownName>(&found)) {
            std::string message = "Unbekanntes Pokémon " + in_quotes(text) + ".";
            if (!unknown->closest.empty()) {
                message += " Meinten Sie ";
                for (std::size_t k = 0; k < unknown->closest.size(); ++k) {
                    if (k > 0) message += k + 1 == unknown->closest.size() ? " oder " : ", ";
                    message += unknown->closest[k];
                }
                message += "?";
            }
            complain(err, message);
        }
    }
    if (!all_known) return std::nullopt;
    return values;
}

// The message for a set that wrote nothing or not all into the ROM, and its exit status.
int report_rom_failure(std::ostream& err, const std::filesystem::path& rom, rom::Failure failure) {
    std::string message(rom::german_reason(failure));
    switch (failure) {
        case rom::Failure::no_table_offset:
        case rom::Failure::no_level_offset:
        case rom::Failure::table_past_end:
            complain_about(err, rom, message + " Es wurde nichts geschrieben.");
            return rom_unusable;
        case rom::Failure::flush_failed:
        case rom::Failure::close_failed:
            // These fail only after all six bytes went to the file.
            message +=
                " Die neuen Starter stehen in der Datei, sind aber vielleicht nicht sicher "
                "auf dem Datenträger.";
            break;
        case rom::Failure::partly_written:
        case rom::Failure::level_not_written:
            break;  // the reason says what is in the file
        default:
            message += " Es wurde nichts geschrieben.";
    }
    complain_about(err, rom, message);
    return write_failed;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The six bytes in slot order, and the level byte where one is given.
ByteChanges changes_for(const rom::Header& header,
                        const std::array<std::uint16_t, starter_count>& values,
                        std::optional<std::uint8_t> level) {
    ByteChanges changes;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        changes[*header.table_offset + 2 * slot] = static_cast<std::uint8_t>(values[slot] & 0xFF);
        changes[*header.table_offset + 2 * slot + 1] = static_cast<std::uint8_t>(values[slot] >> 8);
    }
    if (level) changes[*header.level_offset] = *level;
    return changes;
}

// Refuses a ROM that was not identified, or lacks the table or the level byte asked for.
std::optional<int> refusal(const rom::Result<rom::Header>& header, bool with_level,
                           const std::filesystem::path& rom, std::ostream& err) {
    if (!header) {
        complain_about(err, rom, rom::german_reason(header.failure()));
        return rom_unusable;
    }
    if (!header->table_offset) return report_rom_failure(err, rom, rom::Failure::no_table_offset);
    if (with_level && !header->level_offset) {
        return report_rom_failure(err, rom, rom::Failure::no_level_offset);
    }
    return std::nullopt;
}

int write_into_rom(const std::filesystem::path& rom,
                   const std::array<std::uint16_t, starter_count>& values,
                   const std::optional<std::string>& level, std::ostream& err) {
    const rom::Result<rom::Header> header = rom::identify_rom(rom);
    if (std::optional<int> refused = refusal(header, level.has_value(), rom, err)) return *refused;
    rom::TableTexts texts;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        texts[2 * slot] = rom::byte_text(static_cast<std::uint8_t>(values[slot] & 0xFF));
        texts[2 * slot + 1] = rom::byte_text(static_cast<std::uint8_t>(values[slot] >> 8));
    }
    // The save identifies the file again before it writes.
    const rom::Status written = rom::write_starters(
        rom, *header, texts, level ? std::optional<std::string_view>(*level) : std::nullopt);
    if (!written) return report_rom_failure(err, rom, written.failure());
    return done;
}

// The patch is made from one read-only handle: the ROM identified is the ROM read for the CRCs.
int write_patch(const std::filesystem::path& rom, const std::filesystem::path& patch_file,
                PatchFormat format, const std::array<std::uint16_t, starter_count>& values,
                std::optional<std::uint8_t> level, std::ostream& err) {
    rom::Result<rom::File> file = rom::File::open(rom, rom::OpenMode::read_only);
    if (!file) {
        complain_about(err, rom, rom::german_reason(file.failure()));
        return rom_unusable;
    }
    const rom::Result<rom::Header> header = rom::read_header(*file);
    if (std::optional<int> refused = refusal(header, level.has_value(), rom, err)) return *refused;
    const ByteChanges changes = changes_for(*header, values, level);
    auto unreadable = [&](rom::Failure failure) {
        if (failure == rom::Failure::table_past_end) return report_rom_failure(err, rom, failure);
        complain_about(err, rom, rom::german_reason(failure));
        return static_cast<int>(rom_unusable);
    };
    const rom::Result<std::uint64_t> size = file->size();
    if (!size) return unreadable(size.failure());
    if (changes.rbegin()->first >= *size) return unreadable(rom::Failure::table_past_end);

    std::vector<std::uint8_t> patch;
    if (format == PatchFormat::bps) {
        const rom::Result<BpsSource> source = read_bps_source(*file, changes);
        if (!source) return unreadable(source.failure());
        patch = bps_patch(*source, changes);
    } else if (std::optional<std::vector<std::uint8_t>> ips = ips_patch(changes)) {
        patch = std::move(*ips);
    } else {
        std::string places = "die Starter-Tabelle bei " + hex(*header->table_offset);
        if (level) places += " oder das Level bei " + hex(*header->level_offset);
        complain_about(err, rom,
                       "Ein IPS-Patch kann " + places +
                           " nicht beschreiben: IPS reicht nur bis 16 MiB und liest einen "
                           "Eintrag bei 0x454F46 als Ende. Nehmen Sie einen BPS-Patch "
                           "(Dateiname auf .bps).");
        return usage_error;
    }
    // Read only: a failing close loses nothing.
    (void)file->close();
    if (const rom::Status written = write_whole_file(patch_file, patch); !written) {
        complain_about(err, patch_file,
                       std::string(rom::german_reason(written.failure())) +
                           " Der Patch wurde nicht geschrieben.");
        return write_failed;
    }
    return done;
}

}  // namespace

int set_command(const Options& options, SpeciesNames& species, std::ostream& err) {
    if (options.operands.size() != 1 + starter_count) {
        complain(err,
                 "set braucht eine ROM und genau drei Pokémon, in der Reihenfolge der Plätze.");
        return usage_error;
    }
    const std::filesystem::path rom = argument_path(options.operands[0]);
    std::optional<PatchFormat> format;
    std::filesystem::path patch_file;
    if (options.patch) {
        patch_file = argument_path(*options.patch);
        format = patch_format(patch_file);
        if (!format) {
            complain(err, "Der Patch braucht einen Dateinamen auf .ips oder .bps.");
            return usage_error;
        }
        if (same_file(rom, patch_file)) {
            complain(err, "Der Patch darf die ROM nicht überschreiben.");
            return usage_error;
        }
    }
    const std::optional<std::array<std::uint16_t, starter_count>> values =
        species_values({options.operands.begin() + 1, options.operands.end()}, species, err);
    if (!values) return usage_error;
    if (options.level && !rom::parse_level_text(*options.level)) {
        complain(err, rom::german_reason(rom::Failure::level_out_of_range));
        return usage_error;
    }

    if (format) {
        return write_patch(rom, patch_file, *format, *values,
                           options.level ? rom::parse_level_text(*options.level) : std::nullopt,
                           err);
    }
    return write_into_rom(rom, *values, options.level, err);
}

}  // namespace kestrivo::cli
