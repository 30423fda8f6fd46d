#pragma once

#include <QObject>
#include <QString>
#include <span>

#include "gui/look.h"

class QMenuBar;
class QWidget;

// The windows' controls as tables: each row places one control by its name, so that a layout
// reads like the design and the code finds each control by that name.
namespace kestrivo::windows {

// An image shows a picture of the program's own; a picture box one that the code gives it.
enum class Kind { label, image, picture, frame, list_box, combo_box, text_box, button, check_box };

enum class Start { shown, hidden, disabled };

struct ControlRow {
    const char* name;
    Kind kind;
    const char* parent;            // the window, or the frame that holds it
    int left, top, width, height;  // twips
    const char* text;              // caption, text, first item or picture (a resource path)
    unsigned look = plain;
    Start start = Start::shown;
    const char* pointer = nullptr;  // a link's mouse pointer picture: the label is a LinkLabel
};

// Makes window a top-level window whose title bar has its icon, the system menu and the close
// button but no minimise and no maximise button, with the standard face.
void make_fixed_window(QWidget* window, const char* name, const char* caption, const char* icon);

// Creates every control of the table on the window's client area, each named after its row.
// Parents come before their children; later rows lie above earlier ones.
void build_controls(QWidget* client, const char* window_name, std::span<const ControlRow> rows);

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
