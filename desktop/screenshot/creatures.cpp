#include "creatures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <array>
#include <functional>

namespace kestrivo::screenshot {

namespace {

// Each creature's colours: 0 transparent, 1 the outline, 2 white, 3 the eyes, then its own.
enum Ink { clear, outline, white, eye, base, shade, light, accent, accent_shade, accent_light };

using Palette = std::array<QRgb, 10>;

QRgb rgb(int r, int g, int b) {
    // The game's colours have five bits a channel.
    return qRgb(r & ~7, g & ~7, b & ~7);
}

// One stretch of a shape's edge: a cubic curve to `end`; a straight line where the two control
// points are its ends.
struct Curve {
    QPoint c1, c2, end;
};

// Draws with the palette's colours, no smoothing, so that every pixel is one of them.
class Drawing {
  public:
    explicit Drawing(const Palette& palette)
        : palette_(palette), image_(64, 64, QImage::Format_ARGB32) {
        image_.fill(Qt::transparent);
    }

    void ellipse(Ink ink, int cx, int cy, int rx, int ry) {
        paint(ink, [&](QPainter& painter) { painter.drawEllipse(QPoint(cx, cy), rx, ry); });
    }
    void polygon(Ink ink, std::initializer_list<QPoint> points) {
        paint(ink,
              [&](QPainter& painter) { painter.drawPolygon(QPolygon(QList<QPoint>(points))); });
    }
    void shape(Ink ink, QPoint start, std::initializer_list<Curve> edge) {
        QPainterPath path(start);
        for (const Curve& curve : edge) path.cubicTo(curve.c1, curve.c2, curve.end);
        paint(ink, [&](QPainter& painter) { painter.drawPath(path); });
    }
    // The lower right of every pixel of `ink` inside the ellipse takes `dark`: light from the top
    // left.
    void shade_below(Ink ink, Ink dark, int cx, int cy, int rx, int ry) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double dx = (x - cx) / double(rx), dy = (y - cy) / double(ry);
                if (image_.pixel(x, y) == palette_[ink] && dx * 0.5 + dy > 0.55 &&
                    dx * dx + dy * dy < 1.2)
                    image_.setPixel(x, y, palette_[dark]);
            }
        }
    }
    // Every drawn pixel next to an empty one becomes the outline.
    void outline_all() {
        const QImage before = image_;
        auto empty = [&](int x, int y) {
            return x < 0 || y < 0 || x > 63 || y > 63 || qAlpha(before.pixel(x, y)) == 0;
        };
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (empty(x, y)) continue;
                if (empty(x - 1, y) || empty(x + 1, y) || empty(x, y - 1) || empty(x, y + 1))
                    image_.setPixel(x, y, palette_[outline]);
            }
        }
    }
    // An eye: white with a dark pupil looking ahead and a glint.
    void eye_at(int x, int y) {
        ellipse(white, x, y, 3, 4);
        ellipse(Ink::eye, x + 1, y + 1, 2, 3);
        image_.setPixel(x, y - 1, palette_[white]);
    }

    QImage finish() const {
        QImage indexed(64, 64, QImage::Format_Indexed8);
        QList<QRgb> table(16, qRgba(0, 0, 0, 0));
        for (std::size_t k = 1; k < palette_.size(); ++k) table[qsizetype(k)] = palette_[k];
        indexed.setColorTable(table);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const auto index = table.indexOf(image_.pixel(x, y));
                indexed.setPixel(x, y, static_cast<uint>(std::max<qsizetype>(index, 0)));
            }
        }
        return indexed;
    }

  private:
    void paint(Ink ink, const std::function<void(QPainter&)>& draw) {
        QPainter painter(&image_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(palette_[ink]));
        draw(painter);
    }

    Palette palette_;
    QImage image_;
};

constexpr QRgb transparent = 0;

// A green bud on two stubby feet, a leaf on its head.
QImage bud() {
    Drawing d({transparent, rgb(32, 48, 32), rgb(248, 248, 248), rgb(24, 24, 40), rgb(104, 192, 88),
               rgb(64, 144, 64), rgb(176, 224, 136), rgb(64, 160, 56), rgb(40, 112, 40),
               rgb(152, 216, 96)});
    d.ellipse(base, 22, 54, 6, 4);  // feet
    d.ellipse(base, 42, 54, 6, 4);
    d.ellipse(base, 32, 40, 19, 15);
    d.shade_below(base, shade, 32, 40, 19, 15);
    d.ellipse(light, 32, 46, 10, 6);  // belly
    d.shape(accent, {31, 26}, {{{22, 14}, {30, 6}, {44, 6}}, {{44, 18}, {38, 24}, {31, 26}}});
    d.polygon(accent_light, {{32, 24}, {42, 9}, {43, 10}, {34, 24}});  // its vein
    d.outline_all();
    d.eye_at(25, 37);
    d.eye_at(37, 37);
    d.ellipse(accent_shade, 32, 44, 2, 1);  // mouth
    return d.finish();
}

// A round orange fox cub with pointed ears and a burning tail.
QImage flame() {
    Drawing d({transparent, rgb(64, 24, 16), rgb(248, 248, 248), rgb(24, 24, 40), rgb(240, 136, 56),
               rgb(200, 88, 40), rgb(248, 208, 144), rgb(248, 200, 48), rgb(232, 72, 32),
               rgb(248, 240, 160)});
    // The tail's flame, behind the body.
    d.shape(accent_shade, {40, 46},
            {{{58, 46}, {62, 30}, {54, 14}},
             {{52, 24}, {48, 22}, {47, 18}},
             {{44, 28}, {40, 30}, {40, 46}}});
    d.shape(accent, {43, 44},
            {{{55, 42}, {56, 32}, {53, 24}},
             {{50, 32}, {46, 30}, {46, 28}},
             {{44, 34}, {42, 36}, {43, 44}}});
    d.polygon(base, {{13, 14}, {17, 30}, {25, 24}});  // ears
    d.polygon(base, {{41, 14}, {37, 30}, {29, 24}});
    d.ellipse(base, 27, 40, 17, 16);
    d.ellipse(base, 20, 55, 5, 4);  // paws
    d.ellipse(base, 34, 55, 5, 4);
    d.shade_below(base, shade, 27, 40, 17, 16);
    d.ellipse(light, 27, 46, 9, 7);                    // chest
    d.polygon(light, {{16, 20}, {18, 27}, {22, 24}});  // inner ears
    d.polygon(light, {{38, 20}, {36, 27}, {32, 24}});
    d.outline_all();
    d.eye_at(21, 36);
    d.eye_at(33, 36);
    d.ellipse(outline, 27, 43, 1, 1);  // nose
    return d.finish();
}

// A drop of water with a fin, pointed at the top.
QImage drop() {
    Drawing d({transparent, rgb(16, 32, 72), rgb(248, 248, 248), rgb(24, 24, 40), rgb(80, 152, 232),
               rgb(48, 104, 192), rgb(176, 216, 248), rgb(120, 200, 240), rgb(64, 128, 200),
               rgb(216, 240, 248)});
    d.shape(base, {32, 8},
            {{{36, 20}, {52, 30}, {52, 42}},
             {{52, 54}, {43, 60}, {32, 60}},
             {{21, 60}, {12, 54}, {12, 42}},
             {{12, 30}, {28, 20}, {32, 8}}});
    d.polygon(accent, {{50, 38}, {60, 30}, {58, 46}, {51, 47}});  // fin
    d.shade_below(base, shade, 32, 42, 20, 18);
    d.ellipse(light, 32, 50, 10, 6);
    d.ellipse(accent_light, 22, 30, 2, 4);  // shine
    d.outline_all();
    d.eye_at(26, 40);
    d.eye_at(38, 40);
    d.polygon(accent_shade, {{29, 48}, {35, 48}, {32, 51}});  // mouth
    return d.finish();
}

// A grey mouse with round ears and a long tail.
QImage mouse() {
    Drawing d({transparent, rgb(40, 32, 40), rgb(248, 248, 248), rgb(24, 24, 40),
               rgb(168, 152, 160), rgb(120, 104, 120), rgb(216, 208, 208), rgb(232, 160, 176),
               rgb(184, 112, 136), rgb(248, 208, 216)});
    d.shape(shade, {44, 52},
            {{{58, 54}, {60, 40}, {54, 34}},
             {{54, 34}, {56, 33}, {56, 33}},
             {{63, 42}, {60, 58}, {44, 55}}});
    d.ellipse(base, 16, 18, 8, 8);  // ears
    d.ellipse(base, 44, 18, 8, 8);
    d.ellipse(base, 30, 42, 17, 15);
    d.ellipse(base, 30, 30, 13, 11);  // head
    d.shade_below(base, shade, 30, 40, 18, 18);
    d.ellipse(accent, 16, 18, 4, 4);  // inner ears
    d.ellipse(accent, 44, 18, 4, 4);
    d.ellipse(light, 30, 47, 9, 7);
    d.ellipse(base, 22, 56, 5, 3);  // feet
    d.ellipse(base, 38, 56, 5, 3);
    d.outline_all();
    d.eye_at(24, 29);
    d.eye_at(35, 29);
    d.ellipse(accent_shade, 30, 36, 2, 1);  // nose
    return d.finish();
}

}  // namespace

std::vector<Creature> creatures() {
    return {{QStringLiteral("KNOSPEL"), bud()},
            {QStringLiteral("FLÄMMCHEN"), flame()},
            {QStringLiteral("TRÖPFLING"), drop()},
            {QStringLiteral("MÜMMEL"), mouse()}};
}

}  // namespace kestrivo::screenshot
