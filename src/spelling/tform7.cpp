// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/tform7.h"

#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

namespace {

// Sets up the spelling window and decides which pane it works on. The constructor fills the combo
// box and connects the signals to the handlers, FormCreate() empties the memo and disables the
// controls while no text is entered, and ComboBox10Change() enables them. namedPane() turns the
// combo box's text into one of the panes given to setPanes().
const QString kLeftPane = QStringLiteral("Левое окно");
const QString kRightPane = QStringLiteral("Правое окно");

} // namespace

TForm7::TForm7(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Орфография");
    look.size = QSize(521, 321);
    vb::applyWindowLook(this, look);

    QFont bold = Button3->font();
    bold.setBold(true);
    Button3->setFont(bold);
    QPalette green = Button3->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    // The call above sets the colour for all groups, so the paler disabled shade has to come after
    // it.
    green.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 128, 0).lighter(170));
    Button3->setPalette(green);

    ComboBox10->addItems({kLeftPane, kRightPane});
    // A QComboBox selects its first item when filled, so the text is cleared to leave no pane
    // named. The signals are not connected yet, so no handler runs.
    ComboBox10->setText(QString());

    using vb::guarded;
    // A pick (from the list or by completion) reports its click, then its change; every
    // other change of the text only its change.
    connect(ComboBox10, &vb::CompletingComboBox::picked, this, guarded([this] {
                ComboBox10Click();
                ComboBox10Change();
            }));
    connect(ComboBox10, &QComboBox::editTextChanged, this, guarded([this] { ComboBox10Change(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(); }));
}

void TForm7::setPanes(vb::Pane* left, vb::Pane* right)
{
    leftPane_ = left;
    rightPane_ = right;
}

void TForm7::setSuggestionDialog(TfrSpellCheck* dialog)
{
    dialog_ = dialog;
}

void TForm7::FormCreate()
{
    Memo->setWholeText(QString());
    if (ComboBox10->text().isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Memo, Button1, Button2, Button3})
            w->setEnabled(false);
    }
}

void TForm7::ComboBox10Change()
{
    // Once the combo box's text has been non-empty, the memo and the buttons stay enabled.
    if (!ComboBox10->text().isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Memo, Button1, Button2, Button3})
            w->setEnabled(true);
    }
}

// Compares the full text, so a partly typed "Левое" gives null. The buttons are enabled for any
// non-empty text, so callers must expect null, which also comes back before setPanes().
vb::Pane* TForm7::namedPane() const
{
    const QString text = ComboBox10->text();
    if (text.compare(kLeftPane, Qt::CaseInsensitive) == 0)
        return leftPane_;
    if (text.compare(kRightPane, Qt::CaseInsensitive) == 0)
        return rightPane_;
    return nullptr;
}
