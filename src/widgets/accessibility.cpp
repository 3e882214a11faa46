// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessibility.h"

#include "widgets/choicelist.h"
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

// A list of choices: its rows, each with the action that chooses it (widgets/choicelist.h).
class ChoiceListAccessible : public QAccessibleWidget {
public:
    explicit ChoiceListAccessible(vb::ChoiceList* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return list()->count(); }
    QAccessibleInterface* child(int index) const override { return list()->accessibleRow(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int row = 0; row < list()->count(); ++row) {
            if (list()->accessibleRow(row) == child)
                return row;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QListWidgetItem* at = list()->itemAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at ? list()->accessibleRow(list()->row(at)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return list()->hasFocus() ? list()->accessibleRow(list()->currentRow()) : nullptr;
    }
    // A popup list is a child of the window that opened it (WindowAccessible).
    QAccessibleInterface* parent() const override
    {
        if (list()->windowType() == Qt::Popup && list()->parentWidget())
            return QAccessible::queryAccessibleInterface(list()->parentWidget()->window());
        return QAccessibleWidget::parent();
    }

private:
    vb::ChoiceList* list() const { return static_cast<vb::ChoiceList*>(widget()); }
};

// A window made of a plain widget. Its popups (a list of synonyms under a word) are windows of
// their own, which Qt leaves out of the tree of windows that tools walk; while one is shown, it
// is a child of the window that opened it.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return QAccessibleWidget::childCount() + int(shownPopups().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        const QList<QWidget*> popups = shownPopups();
        return index - own < popups.size() ? QAccessible::queryAccessibleInterface(popups[index - own]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0 || !child)
            return own;
        const int popup = int(shownPopups().indexOf(qobject_cast<QWidget*>(child->object())));
        return popup < 0 ? -1 : QAccessibleWidget::childCount() + popup;
    }

private:
    QList<QWidget*> shownPopups() const
    {
        QList<QWidget*> popups;
        for (QWidget* w : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->windowType() == Qt::Popup && w->isVisible())
                popups.append(w);
        }
        return popups;
    }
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
    if (key == QLatin1StringView(vb::ChoiceList::staticMetaObject.className()))
        return new ChoiceListAccessible(static_cast<vb::ChoiceList*>(widget));
    const QMetaObject* own = object->metaObject();
    if (widget->isWindow() && key == QLatin1StringView(own->className())
        && own->superClass() == &QWidget::staticMetaObject)
        return new WindowAccessible(widget);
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
