#include "gui/link_label.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>

namespace kestrivo::windows {

LinkLabel::LinkLabel(const QString& pointer_picture, QWidget* parent) : QLabel(parent) {
    const QPixmap picture(pointer_picture);
    setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

// The second press of a double click is no click of its own: a double click opens one link.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    event->accept();
}

}  // namespace kestrivo::windows
