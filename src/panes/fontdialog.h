// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

namespace vb {

// The font dialog of "Шрифт...": face, style, size, strike-out and underline, and a text
// colour (the toolkit's font dialog has no colour). It holds a font and colour of its own
// between uses; exec() starts from them, and only a confirmed choice replaces them.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent = nullptr);

    QFont font() const { return font_; }
    QColor colour() const { return colour_; }
    void setFontAndColour(const QFont& font, const QColor& colour);

    // What the controls show now (for tests that drive the dialog).
    QFontDialog* fontChooser() const { return chooser_; }
    QComboBox* colourChooser() const { return colours_; }

    int exec() override;

private:
    QFontDialog* chooser_;
    QComboBox* colours_;
    QFont font_;
    QColor colour_;
};

} // namespace vb
