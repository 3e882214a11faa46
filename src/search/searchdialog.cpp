// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/searchdialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vb {

SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent)
{
    setModal(false);
}

void SearchDialog::setUpControls(QLineEdit* findField, std::initializer_list<QPushButton*> needText,
                                 QPushButton* cancel)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    findField_ = findField;
    const QList<QPushButton*> buttons(needText);
    const auto enable = [buttons](const QString& text) {
        for (QPushButton* b : buttons)
            b->setEnabled(!text.isEmpty());
    };
    connect(findField, &QLineEdit::textChanged, this, enable);
    enable(findField->text());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SearchDialog::showDialog()
{
    if (!isVisible()) {
        showOptions();
        if (placed_) {
            move(closedAt_);
        } else {
            placed_ = true;
            QWidget* active = QApplication::activeWindow();
            QScreen* screen = active ? active->screen()
                : parentWidget()     ? parentWidget()->screen()
                                     : QGuiApplication::primaryScreen();
            // The frame is known once the window exists; until then it is taken as the client area.
            // (create(), not winId(): winId() would mark the dialog native, and Qt then makes every
            // other child of the main window a window of the display's own.)
            create();
            const QSize outer = frameGeometry().size();
            const QRect area = screen ? screen->geometry() : QRect();
            move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 3);
        }
        findField_->selectAll();
        findField_->setFocus(Qt::OtherFocusReason);
    }
    show();
    raise();
    activateWindow();
}

void SearchDialog::hideEvent(QHideEvent* e)
{
    closedAt_ = pos();
    QDialog::hideEvent(e);
}

} // namespace vb
