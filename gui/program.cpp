#include "gui/program.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>
#include <algorithm>
#include <array>

#include "gui/lazy_icon.h"

namespace kestrivo::windows {

namespace {

// The classic look that the windows were designed in: a frame's caption sits in its border, where
// the controls inside leave room for it.
class ClassicStyle final : public QProxyStyle {
  public:
    ClassicStyle() : QProxyStyle(QStringLiteral("Windows")) {}

    // Every menu bar asks for its extension arrow when it is made, and shows it only when its
    // menus do not fit: its pictures are read when it is first drawn. Qt's own icon names its PNG
    // files, and a file name without a format has Qt load every image plugin to ask whether it
    // reads the file; the same pictures read as PNG by name go straight to Qt's own reader.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) {
            const Qt::LayoutDirection direction =
                option ? option->direction : QGuiApplication::layoutDirection();
            const bool right_to_left = direction == Qt::RightToLeft;
            // Another Qt may keep other pictures; its own icon is then the better choice.
            if (std::ranges::all_of(arrow_sizes, [&](int size) {
                    return QFile::exists(arrow_picture(right_to_left, size));
                })) {
                return lazy_icon([right_to_left] { return extension_arrow(right_to_left); });
            }
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }

  private:
    static constexpr std::array arrow_sizes{8, 16, 32};

    static QString arrow_picture(bool right_to_left, int size) {
        return (QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-") +
                (right_to_left ? QStringLiteral("rtl-%1.png") : QStringLiteral("%1.png")))
            .arg(size);
    }

    static QIcon extension_arrow(bool right_to_left) {
        QIcon icon;
        for (int size : arrow_sizes) {
            QImageReader reader(arrow_picture(right_to_left, size), "png");
            reader.setAutoDetectImageFormat(false);
            icon.addPixmap(QPixmap::fromImage(reader.read()));
        }
        return icon;
    }
};

}  // namespace

void prepare_application(QApplication& app) {
    QApplication::setStyle(new ClassicStyle);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* qt_texts = new QTranslator(&app);
    if (qt_texts->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qt_texts);
    }
}

}  // namespace kestrivo::windows
