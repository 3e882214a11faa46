// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/appearance.h"

#include "base/version.h"
#include "widgets/accessibility.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace vb {

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/verbalon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/verbalon-32.png"), QSize(32, 32));
    return icon;
}

void setUpApplication(QApplication& app)
{
    app.setApplicationName(QStringLiteral("verbalon"));
    // No display name: the platform would append it to every window's caption.
    app.setApplicationVersion(QLatin1String(kVersion));
    app.setWindowIcon(programIcon());
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The layouts are drawn for a narrow sans font 11 pixels high.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    app.setFont(font);
    installQtTranslations(app, QLocale());
    installAccessibleInterfaces();
}

QTranslator* installQtTranslations(QApplication& app, const QLocale& locale)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

} // namespace vb
