#include "windows/info_windows.h"

// Placeholders until the help-tip and About windows exist.
namespace kestrivo {

void show_form2() {}
void unload_form2() {}
void show_form3() {}
void unload_form3() {}

}  // namespace kestrivo
