// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/tfrspellcheck.h"

#include "panes/pane.h"
#include "spelling/replaceall.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QKeyEvent>

TfrSpellCheck::TfrSpellCheck(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Орфография");
    look.size = QSize(225, 162);
    look.placement = vb::WindowLook::Placement::OverMainWindow;
    vb::applyWindowLook(this, look);

    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // A focused button takes Enter; none is pressed by Enter from elsewhere.
        b->setAutoDefault(true);
        b->setDefault(false);
    }

    using vb::guarded;
    // A click changes the current row before it selects the item, so the list's current row is
    // no sign of a choice yet; its selection is. A click on the item already chosen copies it
    // again (the user may have edited the field meanwhile).
    connect(lbSuggestions, &QListWidget::itemSelectionChanged, this, guarded([this] { lbSuggestionsClick(); }));
    connect(lbSuggestions, &QListWidget::itemClicked, this, guarded([this] { lbSuggestionsClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, guarded([this] { BitBtn3Click(); }));
}

void TfrSpellCheck::setMemo(vb::Pane* memo)
{
    memo_ = memo;
}

void TfrSpellCheck::offerWord(const QString& word, const QStringList& suggestions)
{
    edNID->setText(word);
    lbSuggestions->clear();
    lbSuggestions->addItems(suggestions);
    lbSuggestions->setCurrentRow(0);
    lbSuggestionsClick();
}

int TfrSpellCheck::showModal(vb::spell::FollowedOffset* follow)
{
    follow_ = follow;
    vb::placeForFirstShowing(this);
    const int result = exec();
    follow_ = nullptr;
    return result;
}

void TfrSpellCheck::lbSuggestionsClick()
{
    const QList<QListWidgetItem*> selected = lbSuggestions->selectedItems();
    edReplaceWith->setText(selected.isEmpty() ? QString() : selected.constFirst()->text());
}

void TfrSpellCheck::BitBtn1Click()
{
    const vb::spell::ReplaceAll replaced = vb::spell::replaceInPane(*memo_, edNID->text(), edReplaceWith->text());
    if (follow_)
        follow_->follow(replaced);
    setResult(None);
}

void TfrSpellCheck::BitBtn2Click()
{
    done(Ignore);
}

void TfrSpellCheck::BitBtn3Click()
{
    done(Abort);
}

void TfrSpellCheck::reject()
{
    done(Cancel);
}

void TfrSpellCheck::keyPressEvent(QKeyEvent* e)
{
    // A focused button has taken Enter before it gets here; Escape and Enter from the
    // fields and the list do nothing.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
