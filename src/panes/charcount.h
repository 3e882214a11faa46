// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QStringView>

#include <memory>

class QTextDocument;

namespace vb {

// Characters that the counter above a pane counts: every character but spaces (code 32) and
// line breaks; a tab, a no-break space and every other character count one. Characters
// outside the Basic Multilingual Plane count one, not two; half of such a pair alone counts one.
qint64 countCharacters(QStringView text);

// Colour of a counter for `count`, given the colour it shows now. The five bands are red
// below 500, olive above 500, blue above 1000, green above 2000 and the link colour above
// 3000; exactly 500 keeps `current`.
QColor counterColour(qint64 count, const QColor& current, const QColor& linkColour);

// Keeps the character count of a document up to date as it changes. Each block remembers
// its own count, so a change costs the blocks it touches, not the whole text.
class LiveCharCount : public QObject {
    Q_OBJECT
public:
    explicit LiveCharCount(QTextDocument* document);
    ~LiveCharCount() override;

    qint64 count() const;
    // Connects to or disconnects from the document (the benchmark compares both).
    void setEnabled(bool enabled);

Q_SIGNALS:
    void changed(qint64 count);

private:
    void onContentsChange(int position, int removed, int added);
    void recountAll();

    QTextDocument* document_;
    std::shared_ptr<qint64> total_;
    QMetaObject::Connection connection_;
};

} // namespace vb
