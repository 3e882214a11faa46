#include "widgets/accessibility.h"

#include "widgets/figurelabel.h"

#include <QAccessibleWidget>

namespace {

// A figure label: static text named by its accessible name (or, without one, by its text),
// whose text and value are the figure it shows.
class FigureLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit FigureLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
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

// Qt asks with each class name of an object's class and its bases in turn, most derived first.
//
// Qt asks for objects of every library in the process. The classes of Qt's own libraries (their
// names begin with "Q") are left to Qt without touching the object: some of them, the web
// engine's, keep their type information hidden, and the undefined-behaviour sanitizer cannot
// tell such an object from a broken one.
QAccessibleInterface* programAccessible(const QString& key, QObject* object)
{
    if (key.startsWith(u'Q'))
        return nullptr;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (key == QLatin1StringView(vb::FigureLabel::staticMetaObject.className()))
        return new FigureLabelAccessible(static_cast<QLabel*>(widget));
    const QMetaObject* own = object->metaObject();
    if (widget->isWindow() && key == QLatin1StringView(own->className())
        && own->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

namespace vb {

void installAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(programAccessible), true);
    Q_UNUSED(installed);
}

} // namespace vb
