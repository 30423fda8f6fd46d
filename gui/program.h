#pragma once

class QApplication;

namespace kestrivo::windows {

// Readies the application before the first window: the classic look and German texts, also in
// Qt's own dialogs and buttons.
void prepare_application(QApplication& app);

}  // namespace kestrivo::windows
