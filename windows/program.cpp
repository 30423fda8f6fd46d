#include "windows/program.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

namespace kestrivo::windows {

namespace {

// The classic look that the windows were designed in: a frame's caption sits in its border, where
// the controls inside leave room for it.
class ClassicStyle final : public QProxyStyle {
  public:
    ClassicStyle() : QProxyStyle(QStringLiteral("Windows")) {}

    // Every menu bar asks for its extension arrow when it is made. Qt's own icon names its PNG
    // files, and a file name without a format has Qt load every image plugin to ask whether it
    // reads the file; the same pictures read as PNG by name go straight to Qt's own reader.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton) {
            const Qt::LayoutDirection direction =
                option ? option->direction : QGuiApplication::layoutDirection();
            const QIcon arrow = extension_arrow(direction == Qt::RightToLeft);
            if (!arrow.isNull()) return arrow;
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }

  private:
    static QIcon extension_arrow(bool right_to_left) {
        const QString name =
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-") +
            (right_to_left ? QStringLiteral("rtl-%1.png") : QStringLiteral("%1.png"));
        QIcon icon;
        for (int size : {8, 16, 32}) {
            QImageReader reader(name.arg(size), "png");
            reader.setAutoDetectImageFormat(false);
            const QImage picture = reader.read();
            // Another Qt may keep other pictures; its own icon is then the better choice.
            if (picture.isNull()) return {};
            icon.addPixmap(QPixmap::fromImage(picture));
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
