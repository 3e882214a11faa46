// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform6.h"

namespace vb {
class Pane;
}

// The synonymizer window: the dictionary on the left, the target choice, the pass and its
// result, and "ПРИМЕНИТЬ" to put the result into a pane of the main window.
class TForm6 : public QWidget, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    // The main window's two panes, which the target choice names.
    void setPanes(vb::Pane* left, vb::Pane* right);

    // The dictionary file's bytes, as FormCreate takes them. Safe on any thread: start-up
    // reads the file on another thread while it builds the windows.
    static QByteArray readDictionary();
    // Takes the dictionary file's bytes read at start-up; the dictionary pane shows them from
    // the main window's first paint on, or from this window's first showing if that comes
    // first.
    void FormCreate(QByteArray dictionary);
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillDictionaryPane();

    vb::Pane* leftPane_ = nullptr;
    vb::Pane* rightPane_ = nullptr;
    // The dictionary file's bytes as read at start-up, until the dictionary pane shows them.
    QByteArray dictionaryBytes_;
    bool dictionaryPending_ = false;
};
