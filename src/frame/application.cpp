#include "frame/application.h"

#include "frame/failure.h"
#include "frame/failurebox.h"

#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QTranslator>

namespace vb {

QString applicationTitle()
{
    return QStringLiteral("Вербалон 2.0.1");
}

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
    app.setApplicationVersion(QStringLiteral("2.0.1"));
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setUpApplication(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    runGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace vb
