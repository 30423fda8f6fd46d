/*
 * Parses the command line with CLI11, dispatches to show, set and picture, and supplies the
 * message and output helpers the commands share. run calls run_command, which gets an Options from
 * parse_options, then handles help, version and unknown words, in that order, before building
 * SpeciesNames and calling the chosen command. parse_options keeps every option value as text,
 * records an option even when its value is empty, and collects whatever no parser took. Once the
 * command returns, run flushes out and turns a failed flush into write_failed.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <tuple>
#include <cstdio>
#include <iostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "rom/edits/patch.h"
#include "rom/result.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef KESTRIVO_VERSION
// Printed by --version when the build does not define the version.
#define KESTRIVO_VERSION "unbekannt"
#endif

namespace kestrivo::cli {

namespace {

// The manual page and the bash completion are made from this text when the program is built
// (doc/help_text.cmake): the lines under "Aufruf:" are the synopsis, each line of the two-column
// list a command or an option ("set:" in front of its text: only set takes it; a value's name in
// capitals after it: it takes a value), and "Exit-Status:" the exit statuses. For them, a new
// option needs its line in the list and its place in the synopsis, nothing more.
constexpr std::string_view help_text =
    R"(Aufruf:
  kestrivo-cli show [--json] [--random [REGELN] [--seed N]] ROM...
  kestrivo-cli set ROM SPECIES SPECIES SPECIES [--level N] [--item ITEM]
                   [--opponent SPECIES] [--opponent-level N] [--keep-rival]
                   [--keep-texts] [--patch DATEI [--patch-format FORMAT]]
  kestrivo-cli set ROM --random [REGELN] [--seed N] [--level N] [--item ITEM]
                   [--opponent SPECIES] [--opponent-level N] [--keep-rival]
                   [--keep-texts] [--patch DATEI [--patch-format FORMAT]]
  kestrivo-cli picture ROM SPECIES -o DATEI
  kestrivo-cli --help | --version

Zeigt und ändert die drei Starter-Pokémon von Pokémon Rubin, Saphir, Smaragd,
Feuerrot und Blattgrün, ihr Level, ihr Item und den ersten Gegner (nicht in
Feuerrot und Blattgrün); der Rivale übernimmt die neuen Starter, und in Feuerrot
und Blattgrün nennt Professor Eich sie an den Pokébällen. Zeigt die Pokémon mit
den Namen und Bildern der ROM.

  show             zeigt je ROM Titel, Sprache, Version, Tabelle oder Skripte,
                   Starter, Level, Item, den ersten Gegner, die Starter des
                   Rivalen und in Feuerrot und Blattgrün Professor Eichs Worte
                   an den Pokébällen
  set              schreibt die drei Starter in die ROM, in der Reihenfolge der Plätze
  picture          schreibt das Bild eines Pokémon aus der ROM als PNG-Datei
  --json           show: gibt ein JSON-Array aus, ein Objekt je ROM
  --level N        set: schreibt auch das Level der Starter (1 bis 100)
  --item ITEM      set: schreibt auch das Item, das der Starter trägt: sein Name in
                   der ROM oder seine Nummer (0: keins); kein Basis-Item
  --opponent SPECIES
                   set: schreibt auch das Pokémon des ersten Kampfes (0 bis 510)
  --opponent-level N
                   set: schreibt auch das Level des ersten Gegners (1 bis 100)
  --keep-rival     set: lässt die Teams des Rivalen, wie sie sind
  --keep-texts     set: lässt Professor Eichs Worte an den Pokébällen, wie sie
                   sind (Feuerrot und Blattgrün)
  --random         show, set: zieht die drei Starter zufällig aus den Pokémon der
                   ROM, nach ihren Basiswerten, Typen und Entwicklungen; set
                   schreibt sie statt der drei SPECIES und nennt sie mit dem
                   Startwert, show zeigt sie nur
  --forms ARTEN    show, set: welche Pokémon: all (alle), first (nur
                   Grundformen), evolving (Grundformen, die sich entwickeln)
                   oder three (Grundformen mit zwei Entwicklungen; ohne die
                   Option)
  --legendaries    show, set: auch legendäre Pokémon (ohne die Option keine)
  --types TYPEN    show, set: any (beliebige Typen; ohne die Option),
                   fire-water-grass (Feuer, Wasser, Pflanze), circle (ein
                   Typenkreis, jeder Typ stark gegen den nächsten), different
                   (drei verschiedene Typen) oder same (ein Typ für alle drei)
  --type TYP       show, set: der eine Typ für alle drei, mit seinem Namen in
                   der ROM oder seiner Zahl (0 bis 255); ohne ihn zieht --types
                   same einen
  --no-dual-types  show, set: keine Pokémon mit zwei Typen
  --balanced       show, set: Basiswerte zusammen innerhalb von 10 %
  --seed N         show, set: der Startwert (0 bis 4294967295); derselbe
                   Startwert zieht mit denselben Regeln aus derselben ROM
                   dieselben drei, überall; ohne ihn wird einer gezogen
  --patch DATEI    set: liest die ROM nur und schreibt einen Patch (.ips oder .bps);
                   - schreibt ihn auf die Standardausgabe
  --patch-format FORMAT
                   set: ips oder bps, das Format des Patches, wo der Dateiname es
                   nicht sagt (für --patch -)
  -o, --output DATEI
                   picture: die PNG-Datei, in die das Bild kommt; - schreibt es auf
                   die Standardausgabe
  --species DATEI  die Liste der Namen; sonst die pokemon.ini des Fensters
  -h, --help       zeigt diese Hilfe
  --version        zeigt die Version

SPECIES ist ein Name (ohne Rücksicht auf Groß- und Kleinschreibung) oder eine Zahl
von 0 bis 65535. Die Namen kommen aus der ROM, wo sie ihre Namen-Tabelle hat, sonst
aus der Liste; set und picture nehmen auch die Namen der Liste.

REGELN sind --forms, --legendaries, --types, --type, --no-dual-types und
--balanced. Der Rivale antwortet auf einen Typenkreis mit dem stärkeren Typ,
wie im Original.

Ein symbolischer Link als DATEI bleibt, was er ist: die Datei, auf die er zeigt,
wird ersetzt oder neu angelegt. Ein Ordner, ein Gerät oder eine Pipe wird nicht
ersetzt (Exit-Status 3). Eine Datei namens - heißt ./-.

Exit-Status: 0 erledigt, 1 falscher Aufruf (ein unbekannter Befehl, eine unbekannte
Option, nicht drei Pokémon, ein unbekannter Name, ein Level außerhalb von 1 bis 100,
ein Item, das die ROM nicht hat oder das ein Basis-Item ist, ein Patch ohne Format
(.ips, .bps oder --patch-format), Stellen, die IPS nicht fassen kann, eine unbekannte
Regel, ein unbekannter Typ, ein Startwert außerhalb von 0 bis 4294967295), 2 eine
Datei ist keine Game-Boy-Advance-ROM oder nicht lesbar, oder der ROM fehlt, was
verlangt ist: die Starter-Tabelle (Feuerrot und Blattgrün: die Skripte der drei
Pokébälle), das Level für --level und --item, die Item-Tabelle für den Namen eines
Items, der erste Kampf für --opponent und --opponent-level, für --random drei
Pokémon nach den Regeln oder eine Tabelle, die eine Regel braucht (show: bei
mindestens einer ROM; picture: kein Bild des Pokémon), 3 das Schreiben der ROM, des
Patches oder des Bildes ist fehlgeschlagen, oder sein Ziel ist ein Ordner, ein Gerät
oder eine Pipe.
)";

// The parser's own messages are English; these say the same in German.
std::string german_parse_error(const CLI::ParseError& error, const std::vector<std::string>& args) {
    // Only a missing or unconvertible value gets a specific message; the last argument tells which
    // option lacks its value, and the first matching check wins.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) ||
        dynamic_cast<const CLI::ConversionError*>(&error)) {
        if (!args.empty() && args.back() == "--patch-format") {
            return "Nach --patch-format fehlt das Format: ips oder bps.";
        }
        for (const std::string_view option : {"--species", "--patch", "-o", "--output"}) {
            if (!args.empty() && args.back() == option) {
                return "Nach " + std::string(option) + " fehlt der Dateiname.";
            }
        }
        for (const std::string_view option : {"--level", "--opponent-level"}) {
            if (!args.empty() && args.back() == option) {
                return "Nach " + std::string(option) + " fehlt die Zahl.";
            }
        }
        if (!args.empty() && args.back() == "--opponent") return "Nach --opponent fehlt das Pokémon.";
        if (!args.empty() && args.back() == "--item") return "Nach --item fehlt das Item.";
        if (!args.empty() && args.back() == "--seed") return "Nach --seed fehlt die Zahl.";
        if (!args.empty() && args.back() == "--type") return "Nach --type fehlt der Typ.";
        for (const std::string_view option : {"--forms", "--types"}) {
            if (!args.empty() && args.back() == option) {
                return "Nach " + std::string(option) + " fehlt die Regel.";
            }
        }
        // A value given to an option that takes none, or a missing value for an option not named
        // above.
        return "Eine Option hat einen Wert, den sie nicht nimmt, oder ihr fehlt einer.";
    }
    return "Der Aufruf ist ungültig.";
}

std::optional<Options> parse_options(const std::vector<std::string>& all, std::ostream& err) {
    Options options;
    // Everything after the first "--" is an operand, wherever it stands: the parser alone would
    // take it so only before the first operand.
    const auto end_of_options = std::find(all.begin(), all.end(), "--");
    const std::vector<std::string> args(all.begin(), end_of_options);
    CLI::App app;
    // The empty call removes CLI11's default help flag, and -h/--help becomes a plain flag, so
    // run_command prints the German text itself.
    app.set_help_flag();  // the help text is our own, in German
    // GNU-style options only: on Windows CLI11 would take a path such as "/roms/a.gba" for an
    // option "/roms".
    app.allow_windows_style_options(false);
    // Unknown words are kept in remaining() instead of failing the parse, so run_command can
    // report them in German.
    app.allow_extras();
    app.add_flag("-h,--help", options.help);
    app.add_flag("--version", options.version);
    std::string species_file;
    // TakeLast: a repeated option keeps its last value, so --level 5 --level 7 gives "7".
    CLI::Option* species_option = app.add_option("--species", species_file)
                                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::App* show = app.add_subcommand("show");
    show->add_flag("--json", options.json);
    CLI::App* set = app.add_subcommand("set");
    set->add_flag("--keep-rival", options.keep_rival);
    set->add_flag("--keep-texts", options.keep_texts);
    std::string patch;
    std::string level;
    // Values stay text here; this file does no range or format check on them.
    CLI::Option* patch_option =
        set->add_option("--patch", patch)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string patch_format;
    CLI::Option* patch_format_option = set->add_option("--patch-format", patch_format)
                                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* level_option =
        set->add_option("--level", level)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string opponent;
    std::string opponent_level;
    CLI::Option* opponent_option = set->add_option("--opponent", opponent)
                                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CLI::Option* opponent_level_option =
        set->add_option("--opponent-level", opponent_level)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string item;
    CLI::Option* item_option =
        set->add_option("--item", item)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The random starters: the same rules for show (a draw to look at) and set.
    std::string forms;
    std::string types;
    std::string type;
    std::string seed;
    // Each rule option is added to both show and set, so there are two CLI::Option objects writing
    // into one string; both are kept so that either one's count can be checked after parsing.
    std::vector<CLI::Option*> forms_options;
    std::vector<CLI::Option*> types_options;
    std::vector<CLI::Option*> type_options;
    std::vector<CLI::Option*> seed_options;
    for (CLI::App* command : {show, set}) {
        // Both commands' flags are bound to the same bool.
        command->add_flag("--random", options.random);
        command->add_flag("--legendaries", options.legendaries);
        command->add_flag("--no-dual-types", options.no_dual_types);
        command->add_flag("--balanced", options.balanced);
        for (auto [name, text, given] :
             {std::tuple{"--forms", &forms, &forms_options},
              std::tuple{"--types", &types, &types_options},
              std::tuple{"--type", &type, &type_options},
              std::tuple{"--seed", &seed, &seed_options}}) {
            given->push_back(command->add_option(name, *text)->multi_option_policy(
                CLI::MultiOptionPolicy::TakeLast));
        }
    }
    CLI::App* picture = app.add_subcommand("picture");
    std::string output;
    CLI::Option* output_option = picture->add_option("-o,--output", output)
                                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // fallthrough passes options the command does not know up to the top level, and the positional
    // "operands" option collects the remaining words of each command.
    for (CLI::App* command : {show, set, picture}) {
        command->set_help_flag();
        command->allow_extras();
        command->fallthrough();  // --species and --help also after the command
        command->add_option("operands", options.operands);
    }
    // No command is also accepted, so --help and --version work alone; a missing command is
    // reported later in run_command.
    app.require_subcommand(0, 1);

    try {
        // The parser takes the arguments last first.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ParseError& error) {
        // The German message replaces CLI11's own, and the empty result makes run_command return
        // usage_error.
        complain(err, german_parse_error(error, args));
        return std::nullopt;
    }
    // Given, even if empty: an empty patch name must not write into the ROM instead.
    if (species_option->count() > 0) options.species_file = species_file;
    if (patch_option->count() > 0) options.patch = patch;
    if (patch_format_option->count() > 0) options.patch_format = patch_format;
    if (level_option->count() > 0) options.level = level;
    if (opponent_option->count() > 0) options.opponent = opponent;
    if (opponent_level_option->count() > 0) options.opponent_level = opponent_level;
    if (item_option->count() > 0) options.item = item;
    if (output_option->count() > 0) options.output = output;
    // For each rule, whichever command's option was counted copies the shared text into Options:
    // show --seed 7 sets options.seed to "7".
    for (auto [given, text, field] :
         {std::tuple{&forms_options, &forms, &options.forms},
          std::tuple{&types_options, &types, &options.types},
          std::tuple{&type_options, &type, &options.type},
          std::tuple{&seed_options, &seed, &options.seed}}) {
        for (const CLI::Option* option : *given) {
            if (option->count() > 0) *field = *text;
        }
    }
    if (end_of_options != all.end()) {
        // Words after "--" come after the parsed operands and are never taken as options, even if
        // they start with "-".
        options.operands.insert(options.operands.end(), end_of_options + 1, all.end());
    }
    // At most one command can be parsed, because of require_subcommand(0, 1).
    if (show->parsed()) options.command = "show";
    if (set->parsed()) options.command = "set";
    if (picture->parsed()) options.command = "picture";
    // Leftover words from the top level and from each command all count as unknown.
    for (CLI::App* part : {&app, show, set, picture}) {
        for (const std::string& extra : part->remaining()) {
            options.unknown.push_back(extra);
        }
    }
    return options;
}

int run_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                const std::filesystem::path& default_species_file) {
    const std::optional<Options> options = parse_options(arguments, err);
    // The parse error has already been reported.
    if (!options) return usage_error;
    // Help comes before unknown words, so "--help --bogus" prints the help and returns done.
    if (options->help) {
        out << help_text;
        return done;
    }
    if (options->version) {
        out << program_name << ' ' << KESTRIVO_VERSION << '\n';
        return done;
    }
    // Only the first unknown word is reported; a leading "-" picks the wording, so "--lvl" is an
    // unknown option and "sho" an unknown command.
    if (!options->unknown.empty()) {
        const std::string& first = options->unknown.front();
        complain(err, (first.starts_with('-') ? "Unbekannte Option " : "Unbekannter Befehl ") +
                          in_quotes(first) + ". Hilfe: kestrivo-cli --help");
        return usage_error;
    }
    // The species file is not read yet, only when a command asks for names; a file given with
    // --species goes through argument_path for its Windows form.
    SpeciesNames species(options->species_file ? argument_path(*options->species_file)
                                               : default_species_file);
    if (options->command == "show") return show_command(*options, species, out, err);
    if (options->command == "set") return set_command(*options, species, out, err);
    if (options->command == "picture") return picture_command(*options, species, out, err);
    // Reached when parsing succeeded but neither help, version nor a command was given.
    complain(err, "Es fehlt ein Befehl: show, set oder picture. Hilfe: kestrivo-cli --help");
    return usage_error;
}

}  // namespace

// Every message starts with "kestrivo-cli: ".
void complain(std::ostream& err, std::string_view message) {
    err << program_name << ": " << message << '\n';
}

void complain_about(std::ostream& err, const std::filesystem::path& file,
                    std::string_view message) {
    // The file's name goes through path_text, so bytes that are not UTF-8 show as U+FFFD.
    err << program_name << ": " << path_text(file) << ": " << message << '\n';
}

int write_output(const std::optional<std::filesystem::path>& file,
                 std::span<const std::uint8_t> bytes, std::string_view not_written,
                 std::ostream& out, std::ostream& err) {
    if (file) {
        // A failed write gives the German reason, then `not_written`, and write_failed.
        if (const rom::Status written = rom::write_whole_file(*file, bytes); !written) {
            complain_about(err, *file,
                           std::string(rom::german_reason(written.failure())) + " " +
                               std::string(not_written));
            return write_failed;
        }
        return done;
    }
#ifdef _WIN32
    // In text mode Windows would turn each byte 0x0A on the standard output into 0x0D 0x0A.
    if (&out == &std::cout) {
        // Both the C++ and the C buffers are flushed before the mode changes, so text already
        // buffered is written first; only std::cout is switched.
        std::cout.flush();
        std::fflush(stdout);
        (void)_setmode(_fileno(stdout), _O_BINARY);
    }
#endif
    // Errors on out are not checked here; run's flush reports them.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return done;
}

std::string in_quotes(std::string_view text) {
    // The argument goes through argument_path and path_text, so invalid UTF-8 in it appears as
    // U+FFFD between „ and “.
    return "„" + path_text(argument_path(std::string(text))) + "“";
}

std::string hex(std::uint32_t value) {
    std::string digits;
    // Digits are prepended, lowest first; do-while makes 0 give "0x0", and 255 gives "0xFF".
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

std::string rival_party_text(std::optional<std::string_view> rival, std::uint16_t trainer,
                             unsigned player_slot) {
    // With no rival name, trainer 12 and player_slot 2 give "Trainer 12, gegen Starter 3": the
    // slot counts from 0 and is shown from 1.
    std::string text = rival ? std::string(*rival) + ", " : std::string();
    return text + "Trainer " + std::to_string(trainer) + ", gegen Starter " +
           std::to_string(player_slot + 1);
}

const std::vector<std::string>& SpeciesNames::names(std::ostream& err) {
    // list_ stays set after the first call, so the file is read and any failure complained about
    // only once; later calls return the same names.
    if (!list_) {
        list_ = rom::read_species_list(file_);
        if (list_->failure) complain_about(err, file_, rom::german_reason(*list_->failure));
    }
    return list_->names;
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const std::filesystem::path& default_species_file) {
    // The command runs first; the flush that follows can still turn its status into write_failed,
    // even a usage error.
    const int status = run_command(arguments, out, err, default_species_file);
    // Output cut short, as on a full disk, is a failure too.
    if (!out.flush()) {
        complain(err, "Die Ausgabe konnte nicht geschrieben werden.");
        return write_failed;
    }
    return status;
}

}  // namespace kestrivo::cli
