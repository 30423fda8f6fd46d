#pragma once

#include <QImage>
#include <QWidget>

namespace kestrivo::windows {

// A species' picture, drawn at its size in the window's pixels (64 x 64 at 96 dots per inch):
// scaled up without smoothing on a denser screen, so that its pixels stay sharp, and over the
// window's background where the picture is transparent. Without a picture the place is empty.
class PictureBox final : public QWidget {
    Q_OBJECT

  public:
    explicit PictureBox(QWidget* parent = nullptr);

    // A null image empties the place.
    void set_picture(const QImage& picture);
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

}  // namespace kestrivo::windows
