// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPoint>

#include <initializer_list>

class QLineEdit;
class QPushButton;

namespace vb {

// What the find and replace dialogs share: they are modeless (the main window and its panes
// stay usable while one is open), Escape or "Отмена" closes them, Enter presses "Найти далее",
// and the buttons that need a find text are unavailable while the find field is empty.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // Opens the dialog showing its options, or only brings it to the front when it is open.
    // The first time it is placed centred horizontally and at one third of the height of the
    // active window's screen; afterwards where it was when it was closed.
    void showDialog();

protected:
    explicit SearchDialog(QWidget* parent);
    // Wires the controls of the generated layout.
    void setUpControls(QLineEdit* findField, std::initializer_list<QPushButton*> needText, QPushButton* cancel);
    // Puts the options the dialog holds into its controls.
    virtual void showOptions() = 0;
    void hideEvent(QHideEvent* e) override;

private:
    QLineEdit* findField_ = nullptr;
    bool placed_ = false;
    QPoint closedAt_;
};

} // namespace vb
