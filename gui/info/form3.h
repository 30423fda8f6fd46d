#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "gui/info/mail_link.h"

class QLabel;
class QPushButton;

namespace kestrivo::windows {

// "About": title, credits, thanks, a warning, and two mail links to the authors.
class Form3 : public QWidget {
    Q_OBJECT

  public:
    // Where a clicked contact link goes: the system's mail program, or a test's record.
    using LinkOpener = std::function<void(const std::string& link)>;

    explicit Form3(LinkOpener open_link = open_mail_link);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void open_contact(const QLabel& link);

    LinkOpener open_link_;
    QPushButton* cmdOK_;
};

}  // namespace kestrivo::windows
