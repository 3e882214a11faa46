// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/appearance.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QTranslator>

namespace {

// Reads the label of a standard Cancel button from a message box made for the purpose. A new box
// is built on each call because the label is translated when the button is created. The mnemonic
// mark '&' is removed, so "&Cancel" compares equal to "Cancel".
QString cancelButtonText()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text().remove(u'&');
}

} // namespace

TEST(ProgramAppearance, EveryWindowIsDrawnInQtsFusionStyle)
{
    // The test main sets the application up as the program does.
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
}

TEST(ProgramIcon, HasTheTwoSizesWindowsShowDrawnFromTheProgramsOwnImages)
{
    const QIcon icon = vb::programIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // The blue of the icon's ground, not a blank image.
    const QImage small = icon.pixmap(16, 16).toImage();
    // The pixel is in the middle of the top edge area. Wide limits are used instead of an exact
    // colour, and the actual colour is printed on failure.
    const QColor ground = small.pixelColor(8, 1);
    EXPECT_TRUE(ground.blue() > 120 && ground.red() < 80) << ground.name().toStdString();
}

TEST(QtTranslations, StandardDialogsSpeakRussianOnARussianDesktop)
{
    // Without an English start the later change to Russian would prove nothing, so the test stops
    // here.
    ASSERT_EQ(cancelButtonText(), QStringLiteral("Cancel")) << "the test runs with an English locale";
    // The caller gets the translator and has to remove and delete it, as done below. Left
    // installed, it would turn the dialogs of later tests Russian.
    QTranslator* russian = vb::installQtTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(russian, nullptr) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Отмена"));
    QCoreApplication::removeTranslator(russian);
    delete russian;
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, ALanguageQtHasNoTranslationForInstallsNothing)
{
    // The result is null, so there is nothing to remove afterwards, and the dialogs keep their
    // English labels.
    EXPECT_EQ(vb::installQtTranslations(*qApp, QLocale(QLocale::Yoruba)), nullptr);
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
}
