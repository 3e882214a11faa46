// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// What a file dialog showed when it came up: its caption and the file name it offered.
struct DialogSeen {
    QString title;
    QString offered;
};

// Runs `command` and answers the file dialog it opens with `name`, typed into the name
// field as a user would (relative names as they are), or cancels it when `name` is empty;
// returns what the dialog showed.
inline DialogSeen answerDialog(QAction* command, const QString& name)
{
    DialogSeen seen;
    bool answered = false;
    // Runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QFileDialog* d = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                d = qobject_cast<QFileDialog*>(w);
                if (d && d->isVisible())
                    return true;
            }
            return false;
        });
        if (!shown)
            return;
        answered = true;
        seen.title = d->windowTitle();
        const QStringList sel = d->selectedFiles();
        seen.offered = sel.isEmpty() ? QString() : sel.first();
        if (name.isEmpty()) {
            d->reject();
            return;
        }
        if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            edit->setText(name);
            QMetaObject::invokeMethod(d, "accept");
        }
        if (d->isVisible())
            d->reject(); // never leave a test hanging in the dialog
    });
    command->trigger();
    EXPECT_TRUE(answered) << "no file dialog came up";
    return seen;
}
