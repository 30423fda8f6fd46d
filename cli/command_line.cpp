#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "cli/arguments.h"
#include "cli/patch.h"
#include "cli/species_names.h"
#include "rom/ansi_code_page.h"
#include "rom/header.h"
#include "rom/species_file.h"
#include "rom/starter_table.h"

#ifndef KESTRIVO_VERSION
#define KESTRIVO_VERSION "unbekannt"
#endif

namespace kestrivo::cli {

namespace {

constexpr std::string_view program_name = "kestrivo-cli";
constexpr std::size_t starter_count = 3;

constexpr std::string_view help_text =
    R"(Aufruf:
  kestrivo-cli show [--json] ROM...
  kestrivo-cli set ROM SPECIES SPECIES SPECIES [--level N] [--patch DATEI]
  kestrivo-cli --help | --version

Zeigt und ändert die drei Starter-Pokémon von Pokémon Rubin, Saphir und Smaragd
und ihr Level.

  show             zeigt je ROM Titel, Sprache, Version, Tabelle, Starter und Level
  set              schreibt die drei Starter in die ROM, in der Reihenfolge der Plätze
  --json           show: gibt ein JSON-Array aus, ein Objekt je ROM
  --level N        set: schreibt auch das Level der Starter (1 bis 100)
  --patch DATEI    set: liest die ROM nur und schreibt einen Patch (.ips oder .bps)
  --species DATEI  die Liste der Namen; sonst pokemon.ini neben dem Programm
  -h, --help       zeigt diese Hilfe
  --version        zeigt die Version

SPECIES ist ein Name aus der Liste (ohne Rücksicht auf Groß- und Kleinschreibung)
oder eine Zahl von 0 bis 65535.

Exit-Status: 0 erledigt, 1 falscher Aufruf, 2 eine ROM ist nicht lesbar oder hat
keine Starter-Tabelle, 3 das Schreiben ist fehlgeschlagen.
)";

struct Options {
    bool help = false;
    bool version = false;
    bool json = false;
    std::string species_file;
    std::optional<std::string> patch;
    std::optional<std::string> level;
    std::string command;  // "show", "set" or empty
    std::vector<std::string> operands;
    std::vector<std::string> unknown;  // what no command and no option takes
};

void complain(std::ostream& err, std::string_view message) {
    err << program_name << ": " << message << '\n';
}

void complain_about(std::ostream& err, const std::filesystem::path& file,
                    std::string_view message) {
    err << program_name << ": " << path_text(file) << ": " << message << '\n';
}

std::string in_quotes(std::string_view text) {
    return "„" + path_text(argument_path(std::string(text))) + "“";
}

// The parser's own messages are English; these say the same in German.
std::string german_parse_error(const CLI::ParseError& error, const std::vector<std::string>& args) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) ||
        dynamic_cast<const CLI::ConversionError*>(&error)) {
        for (const std::string_view option : {"--species", "--patch"}) {
            if (!args.empty() && args.back() == option) {
                return "Nach " + std::string(option) + " fehlt der Dateiname.";
            }
        }
        if (!args.empty() && args.back() == "--level") return "Nach --level fehlt die Zahl.";
        return "Eine Option hat einen Wert, den sie nicht nimmt, oder ihr fehlt einer.";
    }
    return "Der Aufruf ist ungültig.";
}

std::optional<Options> parse_options(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    CLI::App app;
    app.set_help_flag();  // the help text is our own, in German
    app.allow_extras();
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);
    app.add_option("--species", options.species_file)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::App* show = app.add_subcommand("show");
    show->add_flag("--json", options.json);
    CLI::App* set = app.add_subcommand("set");
    std::string patch;
    std::string level;
    CLI::Option* patch_option =
        set->add_option("--patch", patch)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* level_option =
        set->add_option("--level", level)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    for (CLI::App* command : {show, set}) {
        command->set_help_flag();
        command->allow_extras();
        command->fallthrough();  // --species and --help also after the command
        command->add_option("operands", options.operands);
    }
    app.require_subcommand(0, 1);

    try {
        // The parser takes the arguments last first.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ParseError& error) {
        complain(err, german_parse_error(error, args));
        return std::nullopt;
    }
    // Given, even if empty: an empty patch name must not write into the ROM instead.
    if (patch_option->count() > 0) options.patch = patch;
    if (level_option->count() > 0) options.level = level;
    if (show->parsed()) options.command = "show";
    if (set->parsed()) options.command = "set";
    for (CLI::App* part : {&app, show, set}) {
        for (const std::string& extra : part->remaining()) {
            if (extra != "--") options.unknown.push_back(extra);
        }
    }
    return options;
}

// Header bytes as the window shows them: each byte in the ANSI code page, up to the first zero.
std::string header_text(std::string_view bytes) {
    std::string text;
    for (char byte : bytes.substr(0, bytes.find('\0'))) {
        text += rom::ansi_to_utf8(std::string_view(&byte, 1));
    }
    return text;
}

// Our own language names are UTF-8 already; any other game code is header bytes.
std::string language_text(const rom::Header& header) {
    return header.language == header.game_code ? header_text(header.language) : header.language;
}

std::string hex(std::uint32_t value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

// The species file, read once and only when a name is needed.
class SpeciesNames {
  public:
    explicit SpeciesNames(std::filesystem::path file) : file_(std::move(file)) {}

    const std::vector<std::string>& names(std::ostream& err) {
        if (!list_) {
            list_ = rom::read_species_list(file_);
            if (list_->failure) {
                complain_about(err, file_, rom::german_reason(*list_->failure));
            }
        }
        return list_->names;
    }
    bool complete() const { return list_ && !list_->failure; }

  private:
    std::filesystem::path file_;
    std::optional<rom::SpeciesList> list_;
};

struct Starter {
    std::uint16_t value = 0;
    std::optional<std::string> name;
};

struct RomReport {
    std::filesystem::path path;
    std::optional<rom::Header> header;
    std::optional<std::array<Starter, starter_count>> starters;
    std::optional<unsigned> level;
    std::optional<std::string> error;
};

RomReport examine(const std::filesystem::path& path, SpeciesNames& species, std::ostream& err) {
    RomReport report{path, {}, {}, {}, {}};
    const rom::Result<rom::Header> header = rom::identify_rom(path);
    if (!header) {
        report.error = rom::german_reason(header.failure());
        return report;
    }
    report.header = *header;
    const rom::Result<rom::TableTexts> table = rom::read_starters(path, header->table_offset);
    if (!table) {
        report.error = rom::german_reason(table.failure());
        return report;
    }
    std::array<Starter, starter_count> starters;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        const std::uint8_t low = rom::parse_byte_text((*table)[2 * slot]).value_or(0);
        const std::uint8_t high = rom::parse_byte_text((*table)[2 * slot + 1]).value_or(0);
        starters[slot].value = static_cast<std::uint16_t>(low | high << 8);
        starters[slot].name = name_of_value(species.names(err), starters[slot].value);
    }
    report.starters = starters;
    if (header->level_offset) {
        const rom::Result<std::string> level = rom::read_level(path, header->level_offset);
        if (!level) {
            report.error = rom::german_reason(level.failure());
            return report;
        }
        report.level = rom::parse_byte_text(*level).value_or(0);
    }
    return report;
}

void print_block(const RomReport& report, std::ostream& out) {
    out << "Datei:     " << path_text(report.path) << '\n';
    if (report.header) {
        const rom::Header& header = *report.header;
        out << "Titel:     " << header_text(header.title) << '\n';
        out << "Sprache:   " << language_text(header) << '\n';
        out << "Version:   " << int{header.version} << '\n';
        out << "Tabelle:   " << (header.table_offset ? hex(*header.table_offset) : "keine") << '\n';
    }
    if (report.starters) {
        for (std::size_t slot = 0; slot < starter_count; ++slot) {
            const Starter& starter = (*report.starters)[slot];
            out << "Starter " << slot + 1 << ": " << starter.value;
            if (starter.name) out << ' ' << *starter.name;
            out << '\n';
        }
        out << "Level:     " << (report.level ? std::to_string(*report.level) : "keins") << '\n';
    }
}

nlohmann::ordered_json json_of(const RomReport& report) {
    nlohmann::ordered_json object;
    object["path"] = path_text(report.path);
    object["title"] = nullptr;
    object["language"] = nullptr;
    object["version"] = nullptr;
    object["table_offset"] = nullptr;
    if (report.header) {
        object["title"] = header_text(report.header->title);
        object["language"] = language_text(*report.header);
        object["version"] = report.header->version;
        if (report.header->table_offset) object["table_offset"] = *report.header->table_offset;
    }
    object["starters"] = nullptr;
    if (report.starters) {
        object["starters"] = nlohmann::ordered_json::array();
        for (const Starter& starter : *report.starters) {
            nlohmann::ordered_json entry;
            entry["value"] = starter.value;
            entry["name"] = nullptr;
            if (starter.name) entry["name"] = *starter.name;
            object["starters"].push_back(entry);
        }
    }
    object["level"] = nullptr;
    if (report.level) object["level"] = *report.level;
    if (report.error) object["error"] = *report.error;
    return object;
}

int show_command(const Options& options, SpeciesNames& species, std::ostream& out,
                 std::ostream& err) {
    if (options.operands.empty()) {
        complain(err, "show braucht mindestens eine ROM.");
        return usage_error;
    }
    int status = done;
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < options.operands.size(); ++k) {
        const RomReport report = examine(argument_path(options.operands[k]), species, err);
        if (report.error) {
            complain_about(err, report.path, *report.error);
            status = rom_unusable;
        }
        if (options.json) {
            all.push_back(json_of(report));
        } else {
            if (k > 0) out << '\n';
            print_block(report, out);
        }
    }
    if (options.json) {
        out << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    }
    return status;
}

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

int write_patch(const std::filesystem::path& rom, const rom::Header& header,
                const std::filesystem::path& patch_file, PatchFormat format,
                const ByteChanges& changes, std::ostream& err) {
    std::vector<std::uint8_t> patch;
    if (format == PatchFormat::bps) {
        const rom::Result<BpsSource> source = read_bps_source(rom, changes);
        if (!source) {
            complain_about(err, rom, rom::german_reason(source.failure()));
            return rom_unusable;
        }
        patch = bps_patch(*source, changes);
    } else if (std::optional<std::vector<std::uint8_t>> ips = ips_patch(changes)) {
        patch = std::move(*ips);
    } else {
        std::string places = "die Starter-Tabelle bei " + hex(*header.table_offset);
        if (header.level_offset && changes.contains(*header.level_offset)) {
            places += " oder das Level bei " + hex(*header.level_offset);
        }
        complain_about(err, rom,
                       "Ein IPS-Patch kann " + places +
                           " nicht beschreiben: IPS reicht nur bis 16 MiB und liest einen "
                           "Eintrag bei 0x454F46 als Ende. Nehmen Sie einen BPS-Patch "
                           "(Dateiname auf .bps).");
        return usage_error;
    }
    if (const rom::Status written = write_whole_file(patch_file, patch); !written) {
        complain_about(err, patch_file,
                       std::string(rom::german_reason(written.failure())) +
                           " Der Patch wurde nicht geschrieben.");
        return write_failed;
    }
    return done;
}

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

    const rom::Result<rom::Header> header = rom::identify_rom(rom);
    if (!header) {
        complain_about(err, rom, rom::german_reason(header.failure()));
        return rom_unusable;
    }
    if (!header->table_offset) {
        return report_rom_failure(err, rom, rom::Failure::no_table_offset);
    }
    if (options.level && !header->level_offset) {
        return report_rom_failure(err, rom, rom::Failure::no_level_offset);
    }

    // The same bytes in the same order as the save writes them: the table, then the level.
    rom::TableTexts texts;
    ByteChanges changes;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        const auto low = static_cast<std::uint8_t>((*values)[slot] & 0xFF);
        const auto high = static_cast<std::uint8_t>((*values)[slot] >> 8);
        texts[2 * slot] = rom::byte_text(low);
        texts[2 * slot + 1] = rom::byte_text(high);
        changes[*header->table_offset + 2 * slot] = low;
        changes[*header->table_offset + 2 * slot + 1] = high;
    }
    if (options.level) changes[*header->level_offset] = *rom::parse_level_text(*options.level);

    if (format) return write_patch(rom, *header, patch_file, *format, changes, err);
    const rom::Status written = rom::write_starters(
        rom, *header, texts,
        options.level ? std::optional<std::string_view>(*options.level) : std::nullopt);
    if (!written) return report_rom_failure(err, rom, written.failure());
    return done;
}

}  // namespace

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const std::filesystem::path& default_species_file) {
    const std::optional<Options> options = parse_options(arguments, err);
    if (!options) return usage_error;
    if (options->help) {
        out << help_text;
        return done;
    }
    if (options->version) {
        out << program_name << ' ' << KESTRIVO_VERSION << '\n';
        return done;
    }
    if (!options->unknown.empty()) {
        const std::string& first = options->unknown.front();
        complain(err, (first.starts_with('-') ? "Unbekannte Option " : "Unbekannter Befehl ") +
                          in_quotes(first) + ". Hilfe: kestrivo-cli --help");
        return usage_error;
    }
    SpeciesNames species(options->species_file.empty() ? default_species_file
                                                       : argument_path(options->species_file));
    if (options->command == "show") return show_command(*options, species, out, err);
    if (options->command == "set") return set_command(*options, species, err);
    complain(err, "Es fehlt ein Befehl: show oder set. Hilfe: kestrivo-cli --help");
    return usage_error;
}

}  // namespace kestrivo::cli
