// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/controls.h"
#include "common/windowset_fixture.h"
#include "spelling/speller.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "spelling/thesauruslookup.h"
#include "tinydictionary.h"

#include <QLineEdit>

using vb::test::control;

// The window set with the spelling window shown, the spelling check on the tiny dictionaries
// and a tiny Russian thesaurus.
class SpellingWindowTest : public WindowSetTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(spelling_.isValid());
        tiny::writeBoth(spelling_.path());
        tiny::writeThesaurus(spelling_.path(), QStringLiteral("th_ru_RU_v2"),
                             {{QStringLiteral("дом"), {QStringLiteral("(синоним)|здание|изба")}}});
        vb::spell::setDictionaryFolderForTesting(spelling_.path());
        vb::spell::setThesaurusFolderForTesting(spelling_.path());
        WindowSetTest::SetUp();
        vb::showWindow(Form7);
        ASSERT_TRUE(waitUntilActive(Form7));
    }
    void TearDown() override
    {
        WindowSetTest::TearDown();
        vb::spell::setDictionaryFolderForTesting(QString());
        vb::spell::setThesaurusFolderForTesting(QString());
    }
    // Names a pane by typing into the combo box with its whole text selected.
    void typeTarget(const QString& letters)
    {
        control<vb::CompletingComboBox>(Form7, "ComboBox10")->setFocus();
        control<vb::CompletingComboBox>(Form7, "ComboBox10")->lineEdit()->selectAll();
        typeText(control<vb::CompletingComboBox>(Form7, "ComboBox10"), letters);
    }
    // The right pane named and copied in, the memo's text then set to `text`.
    void checkInMemo(const QString& text)
    {
        typeTarget(QStringLiteral("П"));
        Form7->memo()->setWholeText(text);
    }

    QTemporaryDir spelling_;
};
