// The mail link on Windows: the shell opens it with the program registered for "mailto".
#include "gui/info/mail_link.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// shellapi.h needs the types of windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "rom/text/ansi_code_page.h"

namespace kestrivo::windows {

static_assert(SW_SHOWMAXIMIZED == 3);

void open_mail_link(const std::string& link) {
    const std::string ansi_link = rom::utf8_to_ansi(link);
    // No owner window and no verb, so the shell takes the link's default action; the mail program
    // opens maximised. Its result is of no use to us: a failure shows nothing.
    ::ShellExecuteA(nullptr, nullptr, ansi_link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace kestrivo::windows
