#pragma once

#include <QString>

class QWidget;

namespace kestrivo::windows {

// How a window tells the user that a command did not do its work. Tests record instead.
class WarningBox {
  public:
    virtual ~WarningBox() = default;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // What a command that did its work left undone. A box that only warns warns of it.
    virtual void inform(QWidget* parent, const QString& title, const QString& text) {
        warn(parent, title, text);
    }
};

// A modal message box with a warning sign, or an information sign for what was left undone.
class MessageWarningBox final : public WarningBox {
  public:
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace kestrivo::windows
