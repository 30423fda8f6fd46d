#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <span>

#include "windows/look.h"

class QMenuBar;
class QWidget;

// The window's controls as a table: each row places one control by its name, so the layout reads
// like the design and the code finds each control by that name.
namespace kestrivo::windows {

enum class Kind { label, image, frame, list_box, text_box };

// How a control looks beyond its place and text.
enum Look : unsigned {
    plain = 0,
    right_aligned = 1u << 0,
    bold = 1u << 1,
    transparent = 1u << 2,  // draws only its text; other labels fill their box first
    link = 1u << 3,         // underlined, dark blue, with its own mouse pointer
};

enum class Start { shown, hidden, disabled };

struct ControlRow {
    const char* name;
    Kind kind;
    const char* parent;            // the window, or the frame that holds it
    int left, top, width, height;  // twips
    const char* text;              // caption, text, first item or picture (a resource path)
    unsigned look = plain;
    Start start = Start::shown;
    const char* pointer = nullptr;  // mouse pointer picture for a link
};

// Creates every control of the table under window, each named after its row.
void build_controls(QWidget* window, const char* window_name, std::span<const ControlRow> rows);

// The finished control of that name; the table guarantees that it exists.
template <class T>
T* control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT_X(found, "control", name);
    return found;
}

enum MenuState : unsigned { enabled = 0, greyed = 1u << 0, checked = 1u << 1 };

struct MenuRow {
    const char* name;
    const char* caption;  // "-" for a separator line
    const char* parent;   // nullptr for the menu bar itself
    unsigned state = enabled;
};

// Creates the menu tree: a row with children becomes a drop-down menu, any other row a command.
// Each item's action is named after its row.
void build_menu(QMenuBar* bar, std::span<const MenuRow> rows);

}  // namespace kestrivo::windows
