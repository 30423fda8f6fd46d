#include "gui/start_options.h"

#include <algorithm>
#include <array>
#include <string_view>

#ifndef KESTRIVO_VERSION
#define KESTRIVO_VERSION "unbekannt"
#endif

namespace kestrivo::windows {

namespace {

// The manual page is made from this text when the program is built (doc/help_text.cmake): the
// lines under "Aufruf:" are its synopsis, each line of the two-column list an option (or, without
// a dash, an argument), and the paragraph "Exit-Status:" its exit statuses.
constexpr std::string_view help_text =
    R"(Aufruf:
  kestrivo [ROM]
  kestrivo --help | --version

Ändert in einem Fenster die drei Starter-Pokémon von Pokémon Rubin, Saphir,
Smaragd, Feuerrot und Blattgrün, ihr Level und den ersten Gegner (nicht in
Feuerrot und Blattgrün); der Rivale übernimmt die neuen Starter.

  ROM            öffnet diese ROM gleich beim Start, wie „ROM Öffnen“ mit diesem Namen
  -h, --help     zeigt diese Hilfe
  -v, --version  zeigt die Version

Dazu nimmt das Programm die Optionen von Qt, etwa -style NAME oder -reverse.

Exit-Status: 0 erledigt, 1 falscher Aufruf.
)";

constexpr int done = 0;
constexpr int usage_error = 1;

// The options that QApplication takes out of the arguments, as Qt's documentation lists them
// (those of X11 included); each with one dash or two, and those with a value also as -name=value.
constexpr std::array<std::string_view, 17> qt_options_with_value{
    // clang-format off
    "platform", "platformpluginpath", "platformtheme", "plugin", "session", "style", "stylesheet",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "qmljsdebugger",
    "display", "geometry", "name", "title", "icon", "visual",  // X11
    // clang-format on
};
constexpr std::array<std::string_view, 6> qt_flags{
    // clang-format off
    "reverse", "widgetcount", "testability",
    "nograb", "dograb", "sync",  // X11
    // clang-format on
};

enum class QtOption { none, flag, with_value, with_value_attached };

QtOption qt_option(std::string_view argument) {
    if (argument.starts_with("--")) argument.remove_prefix(1);
    if (!argument.starts_with('-')) return QtOption::none;
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(1, equals - 1);
    const auto is_name = [&](std::string_view option) { return option == name; };
    if (equals == std::string_view::npos && std::ranges::any_of(qt_flags, is_name)) {
        return QtOption::flag;
    }
    if (!std::ranges::any_of(qt_options_with_value, is_name)) return QtOption::none;
    return equals == std::string_view::npos ? QtOption::with_value : QtOption::with_value_attached;
}

StartOptions answer(int status, std::string text) {
    StartOptions options;
    options.exit_status = status;
    options.text = std::move(text);
    options.is_error = status != done;
    return options;
}

StartOptions complaint(const std::string& message) {
    return answer(usage_error, "kestrivo: " + message + "\n");
}

}  // namespace

StartOptions read_start_options(const std::vector<std::string>& arguments) {
    StartOptions options;
    bool options_end = false;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string& argument = arguments[k];
        const bool is_option = !options_end && argument.size() > 1 && argument.starts_with('-');
        if (!is_option) {
            if (options.rom) return complaint("Es kann nur eine ROM geöffnet werden.");
            options.rom = argument;
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "-h" || argument == "--help") {
            return answer(done, std::string(help_text));
        } else if (argument == "-v" || argument == "--version") {
            return answer(done, "kestrivo " KESTRIVO_VERSION "\n");
        } else if (const QtOption qt = qt_option(argument); qt != QtOption::none) {
            if (qt != QtOption::with_value) continue;
            if (++k == arguments.size()) {
                return complaint("Nach „" + argument + "“ fehlt ein Wert.");
            }
        } else {
            return complaint("Unbekannte Option „" + argument + "“. Hilfe: kestrivo --help");
        }
    }
    return options;
}

}  // namespace kestrivo::windows
