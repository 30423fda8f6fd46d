// kestrivo-cli show: what each ROM says about itself and its starters.
#include <array>
#include <nlohmann/json.hpp>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/species_names.h"
#include "rom/ansi_code_page.h"
#include "rom/file.h"
#include "rom/header.h"
#include "rom/starter_table.h"

namespace kestrivo::cli {

namespace {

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

// Identifies the ROM and reads its table and level through one read-only handle, so that what is
// shown belongs to one file even if another takes its place meanwhile.
RomReport examine(const std::filesystem::path& path, SpeciesNames& species, std::ostream& err) {
    RomReport report{path, {}, {}, {}, {}};
    auto fail = [&](rom::Failure failure) {
        report.error = rom::german_reason(failure);
        return report;
    };
    rom::Result<rom::File> file = rom::File::open(path, rom::OpenMode::read_only);
    if (!file) return fail(file.failure());
    const rom::Result<rom::Header> header = rom::read_header(*file);
    if (!header) return fail(header.failure());
    report.header = *header;
    if (!header->table_offset) return fail(rom::Failure::no_table_offset);

    std::array<std::uint8_t, rom::table_size> table{};
    if (rom::Status read = file->read_at(*header->table_offset, table); !read) {
        return fail(read.failure());
    }
    std::array<std::uint8_t, 1> level{};
    if (header->level_offset) {
        if (rom::Status read = file->read_at(*header->level_offset, level); !read) {
            return fail(read.failure());
        }
        report.level = level[0];
    }
    // Read only: a failing close loses nothing.
    (void)file->close();

    std::array<Starter, starter_count> starters;
    for (std::size_t slot = 0; slot < starter_count; ++slot) {
        starters[slot].value =
            static_cast<std::uint16_t>(table[2 * slot] | table[2 * slot + 1] << 8);
        starters[slot].name = name_of_value(species.names(err), starters[slot].value);
    }
    report.starters = starters;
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

}  // namespace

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

}  // namespace kestrivo::cli
