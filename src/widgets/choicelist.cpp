// SPDX-License-Identifier: GPL-3.0-or-later
// A list of choices, and how its rows look to assistive technology.
#include "widgets/choicelist.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace vb {

namespace {

// One row: a list item named by its whole text, whose one action chooses it.
class ChoiceRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ChoiceRowAccessible(ChoiceList* list, int row) : list_(list), row_(row) {}

    // A row stays valid while the list exists (the QPointer turns null with it) and still has that
    // many items: row 3 needs a count of at least 4. There is no check for a negative row here;
    // accessibleRow() refuses one before it builds the interface.
    bool isValid() const override { return list_ && row_ < list_->count(); }
    // A list item is no QObject, so Qt can't find or drop this interface through an object.
    // ChoiceList keeps the id of each row it registers and deletes it by that id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const QListWidgetItem* it = item();
        if (!it)
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString whole = it->data(Qt::AccessibleTextRole).toString();
            return whole.isEmpty() ? it->text() : whole;
        }
        case QAccessible::Description:
            return it->data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const QListWidgetItem* it = item();
        if (!it)
            return {};
        // The item's rectangle is in viewport coordinates, while accessibility tools expect screen
        // coordinates; only the corner needs mapping, as the size is the same in both.
        const QRect r = list_->visualItemRect(it);
        return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QListWidgetItem* it = item();
        if (!it)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = it->isSelected();
        // Keyboard focus belongs to the list widget, so a row counts as focused only while the
        // list has it and the row is the current one. A selected row in a list without focus is
        // reported as selected, not focused.
        s.active = s.focused = list_->hasFocus() && list_->currentRow() == row_;
        const QRect shown = list_->visualItemRect(it);
        s.invisible = !list_->isVisible();
        // A row scrolled out of the viewport is offscreen but not invisible; a hidden list makes
        // its rows both.
        s.offscreen = s.invisible || !list_->viewport()->rect().intersects(shown);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast moves the pointer to the second base class. The caller gets a bare void* and
        // reads it as an action interface, so a plain `this` would give it the wrong address.
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            list_->choose(row_);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
    }

private:
    QListWidgetItem* item() const { return isValid() ? list_->item(row_) : nullptr; }

    QPointer<ChoiceList> list_;
    int row_;
};

} // namespace

ChoiceList::ChoiceList(QWidget* parent) : QListWidget(parent)
{
    // A row's interface stands for a place in the list; once rows come, go or move, the
    // places stand for other items.
    QAbstractItemModel* m = model();
    modelWatch_ = {
        connect(m, &QAbstractItemModel::rowsInserted, this, &ChoiceList::forgetAccessibleRows),
        connect(m, &QAbstractItemModel::rowsRemoved, this, &ChoiceList::forgetAccessibleRows),
        connect(m, &QAbstractItemModel::rowsMoved, this, &ChoiceList::forgetAccessibleRows),
        connect(m, &QAbstractItemModel::modelReset, this, &ChoiceList::forgetAccessibleRows),
        connect(m, &QAbstractItemModel::layoutChanged, this, &ChoiceList::forgetAccessibleRows),
    };
}

ChoiceList::~ChoiceList()
{
    for (const QMetaObject::Connection& c : modelWatch_)
        disconnect(c);
    forgetAccessibleRows();
}

void ChoiceList::choose(int row)
{
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    // The row becomes current before the signal goes out, so a handler that asks the list for its
    // current row gets the chosen one.
    setCurrentRow(row);
    Q_EMIT itemActivated(it);
}

QAccessibleInterface* ChoiceList::accessibleRow(int row)
{
    if (row < 0 || row >= count())
        return nullptr;
    // Zero marks a row nobody has asked for yet, so interfaces are built on demand. With 5 rows
    // and a first request for row 2, the vector becomes 0, 0, id, 0, 0, and a later request for
    // row 2 finds the same id.
    if (accessibleRows_.size() < std::size_t(count()))
        accessibleRows_.resize(std::size_t(count()), 0);
    QAccessible::Id& id = accessibleRows_[std::size_t(row)];
    // Registering hands the new interface to Qt, which owns it until forgetAccessibleRows()
    // deletes it by id.
    if (!id)
        id = QAccessible::registerAccessibleInterface(new ChoiceRowAccessible(this, row));
    return QAccessible::accessibleInterface(id);
}

void ChoiceList::forgetAccessibleRows()
{
    for (QAccessible::Id id : accessibleRows_) {
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    }
    // The ids just deleted must go too, or accessibleRow() would look up an interface that no
    // longer exists instead of building a new one.
    accessibleRows_.clear();
}

} // namespace vb
