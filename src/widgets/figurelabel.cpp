/*
 * Gives Qt's accessibility its own view of a FigureLabel, so that the number shown can be read
 * even when the accessible name says something else. A factory function builds the interface when
 * Qt asks for one. The interface keeps no copy of the figure: each query reads the label's current
 * text.
 */
#include "widgets/figurelabel.h"

#include <QAccessibleWidget>

namespace {

// The label as assistive technology sees it: static text named by its accessible name (or,
// without one, by its text), whose text and value are the figure it shows.
class FigureLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FigureLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // QAccessibleWidget knows nothing of the text interface added here, so that one is
        // answered first and the rest is left to the base class.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // A label showing "42" and named "Words" gives "Words" as name and "42" as value; without
        // a name, both are "42".
        if (t == QAccessible::Value || (t == QAccessible::Name && label()->accessibleName().isEmpty()))
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    // Text: the figure, read-only, with nothing selected and no caret.
    QString text(int start, int end) const override { return label()->text().mid(start, end - start); }
    int characterCount() const override { return int(label()->text().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* figureLabelAccessible(const QString& key, QObject* object)
{
    // Qt asks with the name of the object's class and then of its base classes, so a subclass also
    // ends up here. Null for another key lets Qt go on looking.
    if (key == QLatin1StringView(vb::FigureLabel::staticMetaObject.className()))
        if (auto* label = qobject_cast<vb::FigureLabel*>(object))
            return new FigureLabelAccessible(label);
    return nullptr;
}

} // namespace

namespace vb {

FigureLabel::FigureLabel(QWidget* parent) : QLabel(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(figureLabelAccessible), true);
    Q_UNUSED(factoryInstalled);
}

} // namespace vb
