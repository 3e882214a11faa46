// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/fontdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vb {

namespace {

// Builds a modal dialog that joins the toolkit's font chooser with a colour list and one pair of
// buttons. The colour table fills the list once, in the constructor. Each exec() loads the stored
// font and colour into the controls, runs the dialog and reads the controls back on acceptance, so
// setFontAndColour must come before exec() to affect that run.
struct NamedColour {
    const char16_t* name;
    QColor colour;
};

// The sixteen colours of the classic font dialog.
const NamedColour kColours[] = {
    {u"Чёрный", QColor(0, 0, 0)},
    {u"Бордовый", QColor(128, 0, 0)},
    {u"Зелёный", QColor(0, 128, 0)},
    {u"Оливковый", QColor(128, 128, 0)},
    {u"Тёмно-синий", QColor(0, 0, 128)},
    {u"Фиолетовый", QColor(128, 0, 128)},
    {u"Сине-зелёный", QColor(0, 128, 128)},
    {u"Серый", QColor(128, 128, 128)},
    {u"Серебристый", QColor(192, 192, 192)},
    {u"Красный", QColor(255, 0, 0)},
    {u"Лайм", QColor(0, 255, 0)},
    {u"Жёлтый", QColor(255, 255, 0)},
    {u"Синий", QColor(0, 0, 255)},
    {u"Фуксия", QColor(255, 0, 255)},
    {u"Голубой", QColor(0, 255, 255)},
    {u"Белый", QColor(255, 255, 255)},
};

} // namespace

FontDialog::FontDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Шрифт"));
    setModal(true);
    chooser_ = new QFontDialog(this);
    // A QFontDialog is a window by default; plain widget flags let it sit inside this dialog's
    // layout.
    chooser_->setWindowFlags(Qt::Widget);
    // Its own buttons are hidden because the box below closes the whole dialog, and a native
    // dialog could not be embedded.
    chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("colour"));
    for (const NamedColour& c : kColours) {
        QPixmap swatch(12, 12);
        swatch.fill(c.colour);
        // The colour travels as item data, which exec() searches and reads back; the name is only
        // shown.
        colours_->addItem(QIcon(swatch), QString::fromUtf16(c.name), c.colour);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* colourRow = new QFormLayout;
    colourRow->addRow(new QLabel(QStringLiteral("Цвет:"), this), colours_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

void FontDialog::setFontAndColour(const QFont& font, const QColor& colour)
{
    font_ = font;
    colour_ = colour;
}

int FontDialog::exec()
{
    // Loaded on every run, so choices left in the controls by a cancelled run do not return.
    chooser_->setCurrentFont(font_);
    int index = colours_->findData(colour_);
    if (index < 0) {
        // A colour outside the sixteen (the start colour of the window text) stays offered.
        QPixmap swatch(12, 12);
        swatch.fill(colour_);
        colours_->addItem(QIcon(swatch), colour_.name(), colour_);
        // The new entry is last: the first colour added to the sixteen gets index 16, and later
        // runs find it there.
        index = colours_->count() - 1;
    }
    colours_->setCurrentIndex(index);
    const int result = QDialog::exec();
    if (result == QDialog::Accepted) {
        font_ = chooser_->currentFont();
        colour_ = colours_->currentData().value<QColor>();
    }
    return result;
}

} // namespace vb
