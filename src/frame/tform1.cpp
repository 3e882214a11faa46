// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/tform1.h"

#include "widgets/failurebox.h"
#include "webpanel/webaddresses.h"
#include "base/version.h"
#include "frame/windowset.h"
#include "widgets/windowlook.h"
#include "panes/charcount.h"
#include "spelling/tform7.h"
#include "synonymizer/tform6.h"
#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "webpanel/webaddresses.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QUrl>

namespace {

const QString kWordItem = QStringLiteral("WORD (Орфография/Тезаурус)");
// The font of the two "В буфер" buttons.
const QString kBufferButtonFamily = QStringLiteral("Arno Pro");
// Second and third items: two online spelling checkers, opened in the web panel.
const QString& kCheckerItem1 = vb::kChecker1Host;
const QString& kCheckerItem2 = vb::kChecker2Host;

QColor linkColour()
{
    // The colour of links; where the style's link colour is the blue of the band below it,
    // the usual hot-track blue keeps the two bands apart.
    const QColor link = QApplication::palette().color(QPalette::Link);
    return link == QColor(0, 0, 255) ? QColor(0, 102, 204) : link;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = vb::applicationTitle();
    look.size = QSize(1064, 801);
    look.minimise = true;
    look.taskbarEntry = true;
    vb::applyWindowLook(this, look);
    // The client area lies under the menu bar.
    setFixedSize(1064, 801 + menuBar()->sizeHint().height());

    // "В буфер" is drawn in its own font, and the 14-pixel-high buttons need no padding.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        // Where that font is missing, the window's own font stands in, without a search of
        // the system's fonts for a substitute.
        QFont f = font();
        if (QFontDatabase::hasFamily(kBufferButtonFamily))
            f.setFamily(kBufferButtonFamily);
        f.setPixelSize(11);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    }
    Label1->adjustSize();
    Label2->adjustSize();

    ComboBox1->addItems({kWordItem, kCheckerItem1, kCheckerItem2});
    ComboBox1->setText(QStringLiteral("Проверка орфографии"));

    connectCommands();
    Memo1->setFocus(Qt::OtherFocusReason);
}

// Menu commands, buttons, clicks in the panes and the counters.
void TForm1::connectCommands()
{
    using vb::guarded;
    connect(N4, &QAction::triggered, this, guarded([this] { N4Click(); }));
    connect(Memo1, &vb::PaneEdit::clicked, this, guarded([this] { Memo1Click(); }));
    connect(Memo2, &vb::PaneEdit::clicked, this, guarded([this] { Memo2Click(); }));
    Memo1->installEventFilter(this);
    Memo2->installEventFilter(this);
    connect(Memo1->charCount(), &vb::LiveCharCount::changed, this, [this] { refreshCounter(Memo1, Label1); });
    connect(Memo2->charCount(), &vb::LiveCharCount::changed, this, [this] { refreshCounter(Memo2, Label2); });
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(ComboBox1, &vb::CompletingComboBox::picked, this, guarded([this] { ComboBox1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guarded([this] { BitBtn2Click(); }));
    connect(Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(); }));
    connect(N5, &QAction::triggered, this, guarded([this] { N5Click(); }));
    connect(N2, &QAction::triggered, this, guarded([this] { N2Click(); }));
    connect(N14, &QAction::triggered, this, guarded([this] { N14Click(); }));
    connect(N15, &QAction::triggered, this, guarded([this] { N15Click(); }));
    connect(N16, &QAction::triggered, this, guarded([this] { N16Click(); }));
    connect(N17, &QAction::triggered, this, guarded([this] { N17Click(); }));
    connect(N19, &QAction::triggered, this, guarded([this] { N19Click(); }));
    connect(N21, &QAction::triggered, this, guarded([this] { N21Click(); }));
    connect(N20, &QAction::triggered, this, guarded([this] { N20Click(); }));
    connect(N23, &QAction::triggered, this, guarded([this] { N23Click(); }));
    connect(N24, &QAction::triggered, this, guarded([this] { N24Click(); }));
    connect(N12, &QAction::triggered, this, guarded([this] { N12Click(); }));
    connect(N13, &QAction::triggered, this, guarded([this] { N13Click(); }));
    connect(N9, &QAction::triggered, this, guarded([this] { N9Click(); }));
    connect(N10, &QAction::triggered, this, guarded([this] { N10Click(); }));
    connect(N25, &QAction::triggered, this, guarded([this] { N25Click(); }));
}

void TForm1::refreshCounter(vb::PaneEdit* pane, QLabel* label)
{
    // Runs on every key and change: the count is kept up to date by the pane, and the label
    // is touched only when what it shows changes.
    const qint64 n = pane->charCount()->count();
    const QColor current = label->palette().color(QPalette::WindowText);
    const QColor colour = vb::counterColour(n, current, linkColour());
    if (colour != current) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    const QString caption = QString::number(n);
    if (label->text() != caption) {
        label->setText(caption);
        label->adjustSize();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    // A key that reaches a pane as a character refreshes its counter, as a click does.
    if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->text().isEmpty()) {
        if (watched == Memo1)
            vb::runGuarded([this] { Memo1KeyPress(); });
        else if (watched == Memo2)
            vb::runGuarded([this] { Memo2KeyPress(); });
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    // Closing the main window ends the program at once, other windows open or not.
    e->accept();
    QCoreApplication::quit();
}

void TForm1::Memo1KeyPress()
{
    refreshCounter(Memo1, Label1);
}
void TForm1::Memo2KeyPress()
{
    refreshCounter(Memo2, Label2);
}
void TForm1::Memo1Click()
{
    refreshCounter(Memo1, Label1);
}
void TForm1::Memo2Click()
{
    refreshCounter(Memo2, Label2);
}

void TForm1::Button1Click()
{
    vb::showWindow(Form6);
}
void TForm1::N9Click()
{
    vb::showWindow(Form4);
}
void TForm1::N10Click()
{
    vb::showWindow(Form5);
}
void TForm1::N12Click()
{
    vb::showWindow(Form3);
}
void TForm1::N5Click()
{
    close();
}

void TForm1::ComboBox1Click()
{
    // Three independent tests on the text as it stands, letter case included.
    if (ComboBox1->text() == kCheckerItem1)
        showWebPanelOn(QUrl(vb::webAddresses().checker1));
    if (ComboBox1->text() == kCheckerItem2)
        showWebPanelOn(QUrl(vb::webAddresses().checker2));
    if (ComboBox1->text() == kWordItem)
        vb::showWindow(Form7);
}
