// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;
class QIcon;
class QLocale;
class QTranslator;

namespace vb {

// The program icon: 16 × 16 and 32 × 32 images.
QIcon programIcon();
// Title, icon, a narrow sans font at a pixel height of 11, the Fusion style and Qt's
// translations for the user's language, the accessible interfaces of the program's own
// widgets. Tests call it too, so windows look as in the program.
void setUpApplication(QApplication& app);
// Qt's own translations (qt6-translations-l10n) for `locale`, so that the standard dialogs (file,
// font, message box buttons) speak the user's language. Returns the installed translator, owned
// by `app`, or nullptr when Qt has no translation for that language.
QTranslator* installQtTranslations(QApplication& app, const QLocale& locale);

} // namespace vb
