// The mail link everywhere but Windows: the desktop's handler for "mailto" URLs.
#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "gui/info/mail_link.h"

namespace kestrivo::windows {

void open_mail_link(const std::string& link) {
    // Starts the handler without waiting for it; whether one exists changes nothing here.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(link)));
}

}  // namespace kestrivo::windows
