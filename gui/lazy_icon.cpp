#include "gui/lazy_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <optional>
#include <utility>

namespace kestrivo::windows {

namespace {

// Answers as the icon of pictures that it reads on first use. The caller's QIcon has already
// scaled a size for the screen's pixel ratio, so the pictures are asked for at a ratio of 1.
class LazyIconEngine final : public QIconEngine {
  public:
    explicit LazyIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    QIconEngine* clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("kestrivo_lazy_icon"); }

    // Asked at once by every window that is given the icon; the pictures are there to read.
    bool isNull() override { return false; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }

    // A picture of icons read from files is the best one scaled down to fit, as large as it can
    // be drawn at that size.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

  private:
    const QIcon& icon() {
        if (!icon_) icon_ = make_();
        return *icon_;
    }

    std::function<QIcon()> make_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon lazy_icon(std::function<QIcon()> make) {
    return QIcon(new LazyIconEngine(std::move(make)));
}

}  // namespace kestrivo::windows
