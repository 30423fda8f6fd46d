/*
 * Checks that PictureBox draws each picture pixel as a sharp square at device pixel ratios 1 and
 * 2, shows the window's own background behind transparent pixels, and leaves its place as
 * background once an empty picture is set. The fixture puts a 64×64 box at (8, 8) on an 80×80
 * window; drawn() renders that window, and each test compares it pixel by pixel with the source
 * picture.
 */
#include "gui/picture_box.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWidget>

namespace kestrivo::windows {
namespace {

// Set as the window's fill colour and expected wherever the picture is transparent or absent.
const QColor background(212, 208, 200);

// A picture whose neighbouring pixels all differ, with a transparent left half: any smoothing
// or any painted background shows.
QImage stripes() {
    QImage picture(64, 64, QImage::Format_RGBA8888);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Red and blue stay in range (63 * 4 = 252), and green flips between 0 and 255 with
            // the parity of x + y, so (33, 0) is (132, 255, 0) beside (32, 0)'s transparency and
            // (34, 0)'s (136, 0, 0).
            picture.setPixelColor(
                x, y,
                x < 32 ? QColor(Qt::transparent) : QColor(x * 4, (x + y) % 2 ? 255 : 0, y * 4));
        }
    }
    return picture;
}

// The picture box on a window of the dialog colour, drawn at a scale of 1 or 2.
class PictureBoxTest : public ::testing::TestWithParam<int> {
  protected:
    PictureBoxTest() {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, background);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(80, 80);
        box->setGeometry(8, 8, 64, 64);
    }

    QImage drawn() {
        const int scale = GetParam();
        QImage image(80 * scale, 80 * scale, QImage::Format_RGB32);
        // At scale 2 the logical 80×80 window fills 160×160 pixels, so the box starts at (16, 16).
        image.setDevicePixelRatio(scale);
        window.render(&image);
        return image;
    }

    QWidget window;
    // A child of the window, so Qt deletes it with the window.
    PictureBox* box = new PictureBox(&window);
};

TEST_P(PictureBoxTest, DrawsEachPixelAsASharpSquareOverTheWindow) {
    const QImage picture = stripes();
    box->set_picture(picture);
    const QImage image = drawn();
    const int scale = GetParam();
    for (int y = 0; y < 64 * scale; ++y) {
        for (int x = 0; x < 64 * scale; ++x) {
            // Dividing by the scale maps each scale × scale block to one picture pixel: at scale
            // 2, image pixels 0 and 1 both expect picture pixel 0.
            const QColor expected = picture.pixelColor(x / scale, y / scale);
            const QColor shown = image.pixelColor(8 * scale + x, 8 * scale + y);
            ASSERT_EQ(shown, expected.alpha() == 0 ? background : expected)
                << "at " << x << ", " << y;
        }
    }
}

TEST_P(PictureBoxTest, NoPictureLeavesThePlaceEmpty) {
    box->set_picture(stripes());
    // The earlier picture must not linger.
    box->set_picture(QImage());
    const QImage image = drawn();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ASSERT_EQ(image.pixelColor(x, y), background) << "at " << x << ", " << y;
        }
    }
}

// Each test runs once for each of these device pixel ratios.
INSTANTIATE_TEST_SUITE_P(Scales, PictureBoxTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace kestrivo::windows
