// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/failurebox.h"

#include "base/version.h"
#include "base/failure.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace vb {

namespace {
// A static inside a function is built on first use, so the reporter can be set or read at any
// point of start-up.
std::function<void(const QString&)>& reporter()
{
    static std::function<void(const QString&)> r;
    return r;
}
} // namespace

void setFailureReporter(std::function<void(const QString&)> r)
{
    reporter() = std::move(r);
}

void reportFailure(const QString& text)
{
    // A widget that still holds the mouse, as in the middle of a drag, would keep receiving the
    // clicks meant for the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QString shown = failureBoxText(text);
    if (reporter()) {
        reporter()(shown);
        return;
    }
    // exec() runs an event loop in which either widget may be destroyed; the QPointers then turn
    // null and the restoring below is skipped.
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, applicationTitle(), shown, QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Failure& f) {
        reportFailure(f.text());
    } catch (const std::bad_alloc&) {
        // Must stand before std::exception, its base class, which would otherwise take it.
        reportFailure(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        reportFailure(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vb
