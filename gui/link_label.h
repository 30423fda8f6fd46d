#pragma once

#include <QLabel>
#include <QString>

namespace kestrivo::windows {

// A label that is clicked like a link: a press and a release of the left button, both on the
// label. The pointer over it is its own picture, with the active point at the picture's centre.
class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    LinkLabel(const QString& pointer_picture, QWidget* parent);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

}  // namespace kestrivo::windows
