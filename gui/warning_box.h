#pragma once

#include <QString>

class QWidget;

namespace kestrivo::windows {

// How a window tells the user that a command did not do its work. Tests record instead.
class WarningBox {
  public:
    virtual ~WarningBox() = default;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
};

// A modal message box with a warning sign.
class MessageWarningBox final : public WarningBox {
  public:
    void warn(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace kestrivo::windows
