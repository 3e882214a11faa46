// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform6.h"

namespace vb {
class Pane;
}

// The synonymizer window: the dictionary on the left, the target choice, the pass and its
// result, and "ПРИМЕНИТЬ" to put the result into a pane of the main window.
class TForm6 : public QWidget, private Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    // The main window's two panes, which the target choice names.
    void setPanes(vb::Pane* left, vb::Pane* right);

    // Opens the dictionary file and reads its first bytes; throws the failure reading it would
    // meet. Safe on any thread: start-up checks the file on another thread while it builds the
    // windows.
    static void checkDictionary();
    // The dictionary pane is filled from the file at this window's first showing: a default
    // dictionary of word forms is tens of megabytes, which start-up neither reads nor keeps.
    void FormCreate();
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
    bool dictionaryPending_ = false;
};
