#include "widgets/appearance.h"

#include "base/version.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QTranslator>

namespace vb {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(QColor(0, 70, 140));
        QPainter p(&pm);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(size * 3 / 4);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("В"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

void setUpApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("verbalon"));
    // No display name: the platform would append it to every window's caption.
    app.setApplicationVersion(QLatin1String(kVersion));
    app.setWindowIcon(programIcon());
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The layouts are drawn for a narrow sans font 11 pixels high.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    app.setFont(font);
    auto* qtTranslator = new QTranslator(&app);
    if (qtTranslator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qtTranslator);
}

} // namespace vb
