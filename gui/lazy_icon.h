#pragma once

#include <QIcon>
#include <functional>

namespace kestrivo::windows {

// An icon whose pictures `make` reads only when one of them is first asked for, not when the icon
// is made: for the icons that a window's first paint does not show, its title bar icon (some
// platforms never ask for it) and the menu bar's extension arrow (shown only when the menus do
// not fit). `make` must return an icon of pictures, such as one read from files.
QIcon lazy_icon(std::function<QIcon()> make);

}  // namespace kestrivo::windows
