// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform7.h"

class QListWidget;
class TfrSpellCheck;

namespace vb {
class Pane;
}

// The spelling window: a copy of one pane of the main window (named in ComboBox10) in Memo,
// the spelling walk over it ("Орфография"), synonyms of the word at the caret ("Тезаурус")
// and "СОХРАНИТЬ" to write the copy back over the pane.
class TForm7 : public QWidget, private Ui::TForm7 {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    // The main window's two panes, which the combo box names.
    void setPanes(vb::Pane* left, vb::Pane* right);
    // The suggestion dialog the walk shows for each misspelled word.
    void setSuggestionDialog(TfrSpellCheck* dialog);

    void FormCreate();
    void ComboBox10Click();
    void ComboBox10Change();
    // "Орфография": the spelling walk over the memo (tform7_walk.cpp).
    void Button1Click();
    // "Тезаурус": synonyms of the word at the memo's caret (tform7_thesaurus.cpp).
    void Button2Click();
    // "СОХРАНИТЬ": the memo written back over the named pane (tform7_panes.cpp).
    void Button3Click();

    // The copy of the pane that the walk and "Тезаурус" work on.
    vb::PaneEdit* memo() const { return Memo; }
    // The list of synonyms "Тезаурус" shows; choosing one puts it in place of the word.
    QListWidget* synonymList() const { return synonymList_; }

private:
    // The pane the combo box's text names ("Левое окно", "Правое окно", letter case
    // ignored), or none.
    vb::Pane* namedPane() const;
    void putSynonym(const QString& synonym);

    vb::Pane* leftPane_ = nullptr;
    vb::Pane* rightPane_ = nullptr;
    TfrSpellCheck* dialog_ = nullptr;
    QListWidget* synonymList_ = nullptr;
    // Where the word that the synonym list was opened for lies in the memo.
    qsizetype synonymStart_ = 0;
    qsizetype synonymLength_ = 0;
};
