// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/tform3.h"

#include "info/updatecheck.h"
#include "panes/textfile.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QDesktopServices>

namespace {

// Runs the update check in two steps that meet in memo3: one button fetches the text through
// IdHTTP1 and puts it there, the other reads the download address back from it. A successful fetch
// enables the second button, whose address comes from what memo3 holds at the click, not from a
// kept copy of the fetched text.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TForm3::TForm3(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Подключение...");
    look.size = QSize(465, 142);
    look.stayOnTop = true;
    vb::applyWindowLook(this, look);

    Label2->setText(vb::info::websiteAddress() + u'/');
    setTextColour(Label1, QColor(0, 128, 0));
    setTextColour(Label2, QColor(128, 0, 0));
    // Both labels take the size of their text.
    Label1->adjustSize();
    Label2->adjustSize();

    using vb::guarded;
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
}

void TForm3::FormCreate()
{
    memo3->setWholeText(QString());
}

void TForm3::Button1Click()
{
    // A failure of either step leaves memo3 and "Скачать" as they were.
    const QString text = vb::info::fetchUpdateText(IdHTTP1);
    vb::normalisedTextSet(*memo3, text);
    Button2->setEnabled(true);
}

void TForm3::Button2Click()
{
    // A second line that is no web address gives nullopt, and the click then opens nothing.
    if (const std::optional<QUrl> address = vb::info::downloadAddress(memo3->text()))
        QDesktopServices::openUrl(*address);
}

void TForm3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts on the button that fetches.
    Button1->setFocus();
}
