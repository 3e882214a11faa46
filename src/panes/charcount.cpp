// SPDX-License-Identifier: GPL-3.0-or-later
#include "panes/charcount.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

namespace vb {

qint64 countCharacters(QStringView text)
{
    qint64 n = 0;
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = text[i].unicode();
        // Spaces, line breaks ('\n' in a pane, the document's paragraph separator) and the
        // low half of a surrogate pair do not count. A low surrogate without its high half
        // (half a pair left by a replacement) is a character of its own and counts.
        if (u == u' ' || u == u'\n' || u == 0x2029)
            continue;
        if (QChar::isLowSurrogate(u) && i > 0 && QChar::isHighSurrogate(text[i - 1].unicode()))
            continue;
        if (u == u'\r') {
            // CR LF is one line break, also with spaces between the two (spaces go first).
            qsizetype j = i + 1;
            while (j < len && text[j] == u' ')
                ++j;
            if (j < len && text[j] == u'\n')
                continue;
        }
        ++n;
    }
    return n;
}

QColor counterColour(qint64 count, const QColor& current, const QColor& linkColour)
{
    QColor c = current;
    if (count < 500)
        c = QColor(255, 0, 0);
    if (count > 500)
        c = QColor(128, 128, 0);
    if (count > 1000)
        c = QColor(0, 0, 255);
    if (count > 2000)
        c = QColor(0, 128, 0);
    if (count > 3000)
        c = linkColour;
    return c;
}

namespace {

// Per-block count. When the document drops a block (a deleted line, two lines joined, a
// whole-text set) it deletes this data, and the destructor takes the block's share off the
// total; the total is shared because blocks may outlive the counter.
class BlockCount : public QTextBlockUserData {
public:
    BlockCount(std::shared_ptr<qint64> total, qint64 n) : total_(std::move(total)), count_(n) { *total_ += n; }
    ~BlockCount() override { *total_ -= count_; }
    void set(qint64 n)
    {
        *total_ += n - count_;
        count_ = n;
    }

private:
    std::shared_ptr<qint64> total_;
    qint64 count_;
};

} // namespace

LiveCharCount::LiveCharCount(QTextDocument* document)
    : QObject(document), document_(document), total_(std::make_shared<qint64>(0))
{
    setEnabled(true);
}

LiveCharCount::~LiveCharCount() = default;

qint64 LiveCharCount::count() const
{
    return *total_;
}

void LiveCharCount::setEnabled(bool enabled)
{
    if (enabled == bool(connection_))
        return;
    if (enabled) {
        connection_ = connect(document_, &QTextDocument::contentsChange, this, &LiveCharCount::onContentsChange);
        onContentsChange(0, 0, document_->characterCount());
    } else {
        disconnect(connection_);
        connection_ = {};
    }
}

void LiveCharCount::onContentsChange(int position, int /*removed*/, int added)
{
    const QTextBlock last = document_->findBlock(position + added);
    for (QTextBlock b = document_->findBlock(position); b.isValid(); b = b.next()) {
        const qint64 n = countCharacters(b.text());
        if (auto* d = static_cast<BlockCount*>(b.userData()))
            d->set(n);
        else
            b.setUserData(new BlockCount(total_, n));
        if (b == last)
            break;
    }
    Q_EMIT changed(*total_);
}

} // namespace vb
