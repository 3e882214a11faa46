// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/failurebox.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "webpanel/webaddresses.h"
#include "widgets/windowlook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Runs a test in a fresh working folder with the whole window set created, the main window
// shown and active, and failures recorded instead of shown in a box. The web panel's services
// are a local port that the browser refuses to open, so no test reaches outside hosts.
class WindowSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        prepareFolder(dir_.path());
        QDir::setCurrent(dir_.path());
        vb::setFailureReporter([this](const QString& t) { onFailure(t); });
        const QString nowhere = QStringLiteral("http://127.0.0.1:1/");
        vb::setWebAddressesForTest(vb::WebAddresses{nowhere, nowhere, nowhere, nowhere});
        vb::createWindowSet();
        vb::showWindow(Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }
    void TearDown() override
    {
        vb::destroyWindowSet();
        vb::setWebAddressesForTest(std::nullopt);
        vb::setFailureReporter({});
        QDir::setCurrent(oldDir_);
    }
    // Lays out the working folder before the windows are created; by default a `data`
    // folder with a one-line dictionary.
    virtual void prepareFolder(const QString& path) { writeDictionary(path, "Voc.txt", "big|large|huge\r\n"); }
    // Writes `bytes` as the file `name` in the data folder under `path`.
    static void writeDictionary(const QString& path, const char* name, const QByteArray& bytes)
    {
        QDir(path).mkpath(QStringLiteral("data"));
        QFile f(path + QStringLiteral("/data/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Waits until `w` is the active window. QTest::qWaitForWindowActive does not do for the
    // set's other windows: they are transient for the main window, and a transient window counts
    // as active whenever the main window is.
    static bool waitUntilActive(QWidget* w, int ms = 5000)
    {
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, ms);
    }

    // Records a failure instead of showing the box.
    virtual void onFailure(const QString& text) { failures.append(text); }

    // Types text into a widget character by character (QTest::keyClicks cannot send Cyrillic).
    static void typeText(QWidget* w, const QString& text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    QStringList failures;
    QTemporaryDir dir_;
    QString oldDir_;
};

// The same without a `data` folder, so that the synonymizer's dictionary cannot be read; notes
// whether the main window was visible when a failure was reported.
class WindowSetWithoutDataTest : public WindowSetTest {
protected:
    void prepareFolder(const QString&) override {}
    void onFailure(const QString& text) override
    {
        failures.append(text);
        mainWindowVisibleAtFailure = Form1 && Form1->isVisible();
    }
    bool mainWindowVisibleAtFailure = true;
};
