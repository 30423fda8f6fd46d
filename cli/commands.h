#pragma once

// What the commands of kestrivo-cli share; command_line.cpp parses the arguments for them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "rom/species/species_file.h"

namespace kestrivo::cli {

inline constexpr std::string_view program_name = "kestrivo-cli";

struct Options {
    bool help = false;
    bool version = false;
    bool json = false;
    bool keep_rival = false;  // set: the rival's parties stay as they are
    bool keep_texts = false;  // set: Professor Oak's words at the balls stay as they are
    std::optional<std::string> species_file;
    std::optional<std::string> patch;
    std::optional<std::string> patch_format;  // set: "ips" or "bps", where the name does not say
    std::optional<std::string> level;
    std::optional<std::string> opponent;        // the first battle's species
    std::optional<std::string> opponent_level;
    std::optional<std::string> item;    // set: the item the starter holds, a name or a number
    std::optional<std::string> output;  // picture: the PNG file, or "-"
    // show and set: three starters drawn at random, by these rules and this seed
    bool random = false;
    std::optional<std::string> forms;
    bool legendaries = false;
    std::optional<std::string> types;
    std::optional<std::string> type;
    bool no_dual_types = false;
    bool balanced = false;
    std::optional<std::string> seed;
    std::string command;                // "show", "set", "picture" or empty
    std::vector<std::string> operands;
    std::vector<std::string> unknown;  // what no command and no option takes
};

// A message on err, with the program's name in front, and a file's name where it is about one.
void complain(std::ostream& err, std::string_view message);
void complain_about(std::ostream& err, const std::filesystem::path& file, std::string_view message);

// The file name that stands for the standard output.
inline constexpr std::string_view standard_output = "-";

// Writes the bytes into the file whole (see rom::write_whole_file), or onto out where there is no
// file; a file not written is complained about, `not_written` after the reason, with write_failed.
// A failure of out is run's to report.
int write_output(const std::optional<std::filesystem::path>& file,
                 std::span<const std::uint8_t> bytes, std::string_view not_written,
                 std::ostream& out, std::ostream& err);

// An argument in German quotation marks, as valid UTF-8.
std::string in_quotes(std::string_view text);

// "0x" and upper-case hexadecimal digits.
std::string hex(std::uint32_t value);

// Which rival party: "Brendan, Trainer 523, gegen Starter 1" (the player's slot counted from 1);
// without the name where the player names the rival.
std::string rival_party_text(std::optional<std::string_view> rival, std::uint16_t trainer,
                             unsigned player_slot);

// The species file, read once and only when a name is needed.
class SpeciesNames {
  public:
    explicit SpeciesNames(std::filesystem::path file) : file_(std::move(file)) {}

    // The names in file order; a file that cannot be read is complained about once.
    const std::vector<std::string>& names(std::ostream& err);

  private:
    std::filesystem::path file_;
    std::optional<rom::SpeciesList> list_;
};

int show_command(const Options& options, SpeciesNames& species, std::ostream& out,
                 std::ostream& err);
int set_command(const Options& options, SpeciesNames& species, std::ostream& out,
                std::ostream& err);
int picture_command(const Options& options, SpeciesNames& species, std::ostream& out,
                    std::ostream& err);

}  // namespace kestrivo::cli
