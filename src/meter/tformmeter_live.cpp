// SPDX-License-Identifier: GPL-3.0-or-later
// The live measure: it waits for the panes to stop changing, then measures and shows.
#include "meter/tformmeter.h"

#include "panes/paneedit.h"

#include <QLocale>

namespace {

QString number(const std::optional<double>& value, int decimals)
{
    return value ? QLocale(QLocale::Russian).toString(*value, 'f', decimals) : QStringLiteral("—");
}

// A fragment in the list: where it starts and its text on one line, cut when long; its whole
// text is the row's tooltip and what assistive technology reads.
QListWidgetItem* fragmentItem(const vb::meter::TextPosition& at, QStringView text)
{
    constexpr qsizetype kShown = 160;
    const auto caption = [&](QStringView shown) {
        // The text goes in last, so a "%1" inside it is not taken for a placeholder by a later
        // arg().
        return QStringLiteral("Строка %1, позиция %2: %3")
            .arg(at.line)
            .arg(at.column)
            .arg(shown.toString().replace(u'\n', u' '));
    };
    // The limit counts the fragment alone, without the caption's prefix: 160 code units stay
    // whole, while 161 are cut to the first 160 and an ellipsis.
    auto* item = new QListWidgetItem(text.size() > kShown ? caption(text.left(kShown)) + u'…' : caption(text));
    if (text.size() > kShown) {
        const QString whole = caption(text);
        item->setData(Qt::AccessibleTextRole, whole);
        item->setToolTip(whole);
    }
    return item;
}

} // namespace

void TFormMeter::PaneChange()
{
    // Every change restarts the pause, so a typist never waits for the measure.
    if (isVisible())
        timer_.start(kPauseMs);
}

void TFormMeter::TimerMeasureTimeout()
{
    measureNow();
}

void TFormMeter::SpinShingleChange()
{
    // A zero pause replaces one still running, and the measure waits only for control to return to
    // the event loop.
    if (isVisible())
        timer_.start(0);
}

void TFormMeter::measureNow()
{
    if (!source_ || !rewrite_)
        return;
    // One copy serves the measure, the positions and the slices below, so the fragments' offsets
    // fit the text they cut.
    const QString rewrite = rewrite_->text();
    const auto r = session_.measure(source_->text(), rewrite, SpinShingle->value());
    ++measurements_;

    LabelUniqueness->setText(r.comparison.uniqueness ? number(r.comparison.uniqueness, 1) + QStringLiteral(" %")
                                                     : QStringLiteral("—"));
    fragments_ = r.comparison.fragments;
    changes_.clear();
    ListFragments->clear();
    const auto positions = vb::meter::fragmentPositions(rewrite, fragments_);
    // Rows are added in the order of fragments_ to an emptied list, so row i shows fragments_[i].
    for (std::size_t i = 0; i < fragments_.size(); ++i) {
        const vb::meter::Fragment& f = fragments_[i];
        ListFragments->addItem(fragmentItem(positions[i], QStringView(rewrite).sliced(f.start, f.length)));
    }
    LabelFragments->setText(QStringLiteral("Совпадающие фрагменты правого окна: %1").arg(fragments_.size()));
    showFigures(r);
    showHighlight();
}

void TFormMeter::showFigures(const vb::meter::Session::Result& r)
{
    const vb::meter::Figures* columns[] = {&r.source, &r.rewrite};
    for (int column = 0; column < 2; ++column) {
        const vb::meter::Figures& f = *columns[column];
        // These fill rows 0 to 4 and the stems follow from row 5, so a cell added here moves them
        // down.
        const QString cells[] = {
            QString::number(f.words),   QString::number(f.distinctStems), number(f.water, 1),
            number(f.classicNausea, 2), number(f.academicNausea, 1),
        };
        int row = 0;
        for (const QString& cell : cells)
            TableFigures->setItem(row++, column, new QTableWidgetItem(cell));
        // All kTopStems rows are written even when the text has fewer stems: the blanks replace
        // what an earlier measure left there.
        for (int i = 0; i < vb::meter::kTopStems; ++i, ++row) {
            const QString cell = std::size_t(i) < f.top.size()
                ? QStringLiteral("%1 — %2").arg(f.top[std::size_t(i)].form).arg(f.top[std::size_t(i)].count)
                : QString();
            TableFigures->setItem(row, column, new QTableWidgetItem(cell));
        }
    }
}
