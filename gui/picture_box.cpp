#include "gui/picture_box.h"

#include <QPainter>

namespace kestrivo::windows {

// It fills no background: the window shows through wherever the picture does not cover it.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::set_picture(const QImage& picture) {
    if (picture.isNull() && picture_.isNull()) return;
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Nearest pixel: a game picture scaled smoothly turns to mush.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(QPoint(0, 0), picture_.size()), picture_);
}

}  // namespace kestrivo::windows
