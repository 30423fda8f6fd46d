#pragma once

// The help-tip window and the About window. Each exists at most once; showing one that is open
// only brings it to the front. Unloading closes and destroys it if it exists.
namespace kestrivo::windows {

void show_form2();
void unload_form2();
void show_form3();
void unload_form3();

}  // namespace kestrivo::windows
