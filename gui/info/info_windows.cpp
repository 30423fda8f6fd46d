#include "gui/info/info_windows.h"

#include <QPointer>

#include "gui/info/form2.h"
#include "gui/info/form3.h"

namespace kestrivo::windows {

namespace {

QPointer<Form2> form2;
QPointer<Form3> form3;

// Creates the window if there is none, shows it on its own (no owner, not modal) where the system
// places it, and brings it to the front.
template <typename Window>
void show_or_raise(QPointer<Window>& window) {
    // A window that was closed a moment ago only waits to be deleted: a new one takes its place.
    if (!window || !window->isVisible()) {
        window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

template <typename Window>
void unload(QPointer<Window>& window) {
    if (window) window->close();
}

}  // namespace

void show_form2() {
    show_or_raise(form2);
}
void unload_form2() {
    unload(form2);
}
void show_form3() {
    show_or_raise(form3);
}
void unload_form3() {
    unload(form3);
}

}  // namespace kestrivo::windows
