// SPDX-License-Identifier: GPL-3.0-or-later
#include "synonymizer/tform6.h"

#include "panes/pane.h"
#include "panes/textfile.h"
#include "synonymizer/pass.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

namespace {

const QString kLeftPane = QStringLiteral("Левое окно");
const QString kRightPane = QStringLiteral("Правое окно");

} // namespace

TForm6::TForm6(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Сининимайзер");
    look.size = QSize(801, 561);
    look.systemMenu = false;
    look.stayOnTop = true;
    look.icon = false;
    look.placement = vb::WindowLook::Placement::OverMainWindow;
    vb::applyWindowLook(this, look);

    QPalette red = Button2->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    Button2->setPalette(red);
    QPalette green = Button3->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    green.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 128, 0).lighter(170));
    Button3->setPalette(green);

    ComboBox1->addItems({kLeftPane, kRightPane});
    ComboBox1->setText(QString());

    using vb::guarded;
    connect(ComboBox1, &QComboBox::editTextChanged, this, guarded([this] { ComboBox1Change(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(); }));
}

void TForm6::setPanes(vb::Pane* left, vb::Pane* right)
{
    leftPane_ = left;
    rightPane_ = right;
}

namespace {

QString dictionaryFile()
{
    return vb::syn::dictionaryPath(QStringLiteral("data/voc.txt"));
}

} // namespace

void TForm6::checkDictionary()
{
    vb::checkReadable(dictionaryFile());
}

void TForm6::FormCreate()
{
    dictionaryPending_ = true;
}

void TForm6::fillDictionaryPane()
{
    if (!dictionaryPending_)
        return;
    dictionaryPending_ = false;
    // Passes read the file afresh each time; the pane shows it as it was at the first showing.
    vb::runGuarded([this] { vb::paneLoad(*Memo2, dictionaryFile()); });
}

void TForm6::showEvent(QShowEvent* e)
{
    fillDictionaryPane();
    QWidget::showEvent(e);
}

void TForm6::ComboBox1Change()
{
    // Once the target text has been non-empty, both buttons stay enabled.
    if (!ComboBox1->text().isEmpty()) {
        Button1->setEnabled(true);
        Button3->setEnabled(true);
    }
}

void TForm6::Button1Click()
{
    // Two independent tests on the exact text; at most one pass per click.
    if (ComboBox1->text() == kLeftPane)
        vb::syn::synonymizationPass(*leftPane_, *Memo1);
    if (ComboBox1->text() == kRightPane)
        vb::syn::synonymizationPass(*rightPane_, *Memo1);
}

void TForm6::Button2Click()
{
    hide();
}

void TForm6::Button3Click()
{
    // The result as it stands now, with the user's edits; the pane gets it as a whole-text
    // set, so it has nothing to undo afterwards.
    if (ComboBox1->text() == kLeftPane)
        leftPane_->setWholeText(Memo1->text());
    if (ComboBox1->text() == kRightPane)
        rightPane_->setWholeText(Memo1->text());
}
