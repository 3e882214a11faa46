// SPDX-License-Identifier: GPL-3.0-or-later
// "Тезаурус": the synonyms of the word at the memo's selection or caret, offered in a small
// list under it; choosing one puts it in place of the word.
#include "spelling/tform7.h"

#include "base/failure.h"
#include "spelling/speller.h"
#include "spelling/thesauruslookup.h"
#include "widgets/failurebox.h"

#include "widgets/choicelist.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// A list that closes on Escape and on a click elsewhere, as a popup menu does.
class SynonymList : public vb::ChoiceList {
public:
    explicit SynonymList(QWidget* parent) : vb::ChoiceList(parent)
    {
        setWindowFlags(Qt::Popup);
        setObjectName(QStringLiteral("synonymList"));
        setAccessibleName(QStringLiteral("Синонимы"));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) {
            hide();
            return;
        }
        vb::ChoiceList::keyPressEvent(e);
    }
};

} // namespace

void TForm7::Button2Click()
{
    const QString text = Memo->text();
    const vb::spell::Span word = vb::spell::wordAt(text, Memo->selStart(), Memo->selLength());
    if (word.length == 0)
        return;
    const QString found = text.mid(word.start, word.length);
    vb::spell::Thesaurus& thesaurus = vb::spell::programThesaurus();
    QStringList synonyms = thesaurus.synonyms(found);
    if (synonyms.isEmpty()) {
        // An inflected form is found by its stems, when a spelling dictionary gives them.
        const vb::spell::Speller* speller = nullptr;
        try {
            speller = &vb::spell::connectSpeller();
        } catch (const vb::Failure&) {
        }
        if (speller)
            synonyms = thesaurus.synonyms(found, speller);
    }
    if (synonyms.isEmpty())
        return;

    if (!synonymList_) {
        synonymList_ = new SynonymList(this);
        connect(synonymList_, &QListWidget::itemActivated, this,
                vb::guarded([this](QListWidgetItem* item) { putSynonym(item->text()); }));
        connect(synonymList_, &QListWidget::itemClicked, this,
                vb::guarded([this](QListWidgetItem* item) { putSynonym(item->text()); }));
    }
    synonymStart_ = word.start;
    synonymLength_ = word.length;
    synonymList_->clear();
    for (const QString& s : synonyms)
        synonymList_->addItem(vb::spell::inCaseOf(found, s));
    synonymList_->setCurrentRow(0);

    // Under the word, as wide as the longest synonym and at most ten rows high.
    Memo->setSelStart(word.start);
    Memo->setSelLength(word.length);
    const QRect at = Memo->cursorRect();
    const int rows = std::min(int(synonyms.size()), 10);
    const int width = std::max(120, synonymList_->sizeHintForColumn(0) + 2 * synonymList_->frameWidth() + 24);
    synonymList_->resize(width, rows * synonymList_->sizeHintForRow(0) + 2 * synonymList_->frameWidth());
    synonymList_->move(Memo->viewport()->mapToGlobal(at.bottomLeft()));
    synonymList_->show();
    synonymList_->setFocus();
}

void TForm7::putSynonym(const QString& synonym)
{
    // A click may report both a click and an activation: the first one puts the synonym.
    if (!synonymList_->isVisible())
        return;
    synonymList_->hide();
    // While the list is open it holds the keyboard and the mouse: the memo is as it was.
    Memo->setSelStart(synonymStart_);
    Memo->setSelLength(synonymLength_);
    Memo->replaceSelection(synonym);
    Memo->setFocus();
}
