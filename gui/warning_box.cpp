/*
 * Shows a command's warnings and notices as modal Qt message boxes; each call returns once the
 * user closes the box.
 */
#include "gui/warning_box.h"

#include <QMessageBox>

namespace kestrivo::windows {

void MessageWarningBox::warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

// Overrides the base class's fallback to warn, so what was left undone shows an information sign.
void MessageWarningBox::inform(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

}  // namespace kestrivo::windows
