// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/tformmeter.h"

#include "meter/measure.h"
#include "panes/paneedit.h"
#include "widgets/failurebox.h"
#include "widgets/windowlook.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

// Sets up the analysis window and wires its events to their handlers. Once setPanes() has run,
// edits of either pane reach PaneChange(), and edits of the rewrite are also recorded in changes_,
// by which measured fragments are found again. Showing the window starts the timer; hiding it
// stops the timer and clears the highlight.
const char* const kFigureRows[] = {"Слов", "Разных основ", "Вода, %", "Тошнота классическая",
                                   "Тошнота академическая, %"};

} // namespace

TFormMeter::TFormMeter(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Анализ рерайта");
    look.size = QSize(560, 600);
    look.sizeable = true;
    look.stayOnTop = true;
    look.placement = vb::WindowLook::Placement::OverMainWindow;
    vb::applyWindowLook(this, look);

    QFont large = LabelUniqueness->font();
    // A font sized in points has a pixelSize() of -1, so the size is scaled in the unit it was set
    // in: 12 pixels become 30, 10 points become 25.
    if (large.pixelSize() > 0)
        large.setPixelSize(large.pixelSize() * 5 / 2);
    else
        large.setPointSizeF(large.pointSizeF() * 2.5);
    large.setBold(true);
    LabelUniqueness->setFont(large);
    SpinShingle->setRange(vb::meter::kMinShingle, vb::meter::kMaxShingle);
    SpinShingle->setValue(vb::meter::kDefaultShingle);

    QStringList rows;
    for (const char* row : kFigureRows)
        rows.append(QString::fromUtf8(row));
    for (int i = 1; i <= vb::meter::kTopStems; ++i)
        rows.append(QStringLiteral("Частое слово %1").arg(i));
    // The row count comes first, since labels past the last row are dropped.
    TableFigures->setRowCount(int(rows.size()));
    TableFigures->setVerticalHeaderLabels(rows);
    TableFigures->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    timer_.setSingleShot(true);
    using vb::guarded;
    connect(&timer_, &QTimer::timeout, this, guarded([this] { TimerMeasureTimeout(); }));
    // Connected after the range and value are set above, so setting them does not call the
    // handler.
    connect(SpinShingle, &QSpinBox::valueChanged, this, guarded([this] { SpinShingleChange(); }));
    connect(ListFragments, &QListWidget::itemClicked, this, guarded([this] { ListFragmentsChoose(); }));
    connect(ListFragments, &QListWidget::itemActivated, this, guarded([this] { ListFragmentsChoose(); }));
    connect(CheckHighlight, &QCheckBox::toggled, this, guarded([this] { CheckHighlightClick(); }));
}

// Call this once: the connections add up, and a second call with the same panes would record each
// edit twice.
void TFormMeter::setPanes(vb::PaneEdit* source, vb::PaneEdit* rewrite)
{
    source_ = source;
    rewrite_ = rewrite;
    for (vb::PaneEdit* pane : {source, rewrite})
        connect(pane->document(), &QTextDocument::contentsChanged, this, [this] { PaneChange(); });
    // The highlight marks the fragments in view (tformmeter_fragments.cpp).
    connect(rewrite->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isVisible() && CheckHighlight->isChecked())
            showHighlight();
    });
    connect(rewrite->document(), &QTextDocument::contentsChange, this, [this](int at, int removed, int added) {
        // Edits made while hidden are not recorded; the next showing starts the timer for a new
        // measure.
        if (isVisible())
            changes_.push_back(vb::meter::TextChange{at, removed, added});
    });
}

void TFormMeter::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown by a menu command, which may come from the keyboard: the measure runs from the
    // event loop.
    timer_.start(0);
}

void TFormMeter::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Cancels a timeout still pending, which would otherwise reach TimerMeasureTimeout() with the
    // window hidden.
    timer_.stop();
    // Nothing keeps the highlight up to date while the window is hidden.
    if (rewrite_)
        rewrite_->setExtraSelections({});
}
