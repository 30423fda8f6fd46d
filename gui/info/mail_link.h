#pragma once

#include <string>

namespace kestrivo::windows {

// Hands a "Mailto:" link (UTF-8) to the system, which opens the user's mail program with it.
// Nothing waits for the mail program and nothing is reported: where no program takes the link,
// nothing happens.
void open_mail_link(const std::string& link);

}  // namespace kestrivo::windows
