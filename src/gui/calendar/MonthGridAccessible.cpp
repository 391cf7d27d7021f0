/*
 * Exposes the month grid to assistive technologies as a seven-column table. MonthGridAccessible is
 * the table, made by a factory for any MonthView, and it hands out one DayCellAccessible per cell
 * index. Each cell is created on first request and registered with QAccessible, so the table's
 * hash keeps only ids. Cells store no day data: every question is answered from the view's
 * AppState at that moment, so a change of month needs no rebuild. When the view's selected cell
 * changes, it calls selectionMoved, which raises Focus and Selection events on that cell.
 */
#include "gui/calendar/MonthGridAccessible.h"

#include "core/calendar/SpokenDay.h"
#include "gui/calendar/MonthView.h"

namespace velmora::gui {

namespace {

// One day cell; it reads the grid's state whenever it is asked, so it stays valid as the
// month changes.
class DayCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The table's destructor deletes every cell it registered, so no cell outlives table_.
    DayCellAccessible(const MonthGridAccessible* table, int cell) : table_(table), cell_(cell) {}

    bool isValid() const override { return table_->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<MonthGridAccessible*>(table_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name is given. A padding cell before the 1st or after the last day (dayAt 0) gets
    // an empty name.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        const int day = table_->dayAt(cell_);
        if (day == 0) return {};
        const AppState& s = table_->view()->state();
        const Date date{s.shownYear, s.shownMonth, day};
        // marks, pausedDays and the day number all index by day of month, from 1 up.
        return QString::fromStdString(SpokenDayName(date, s.marks[day], date == s.today(),
                                                    s.pausedDays[static_cast<std::size_t>(day)], s.switches));
    }
    void setText(QAccessible::Text, const QString&) override {}
    // cellPixelRect is in widget pixels, and Qt expects accessible rectangles in screen
    // coordinates, so the top-left corner is mapped to global.
    QRect rect() const override {
        const MonthView* v = table_->view();
        const QRect r = v->cellPixelRect(cell_);
        return QRect(v->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State st;
        // A padding cell reports only invisible: it is neither focusable nor selectable.
        if (table_->dayAt(cell_) == 0) {
            st.invisible = true;
            return st;
        }
        st.focusable = true;
        st.selectable = true;
        const MonthView* v = table_->view();
        // The selected cell counts as focused only while the view itself has the keyboard focus.
        if (v->state().selectedCell == cell_) {
            st.selected = true;
            st.focused = v->hasFocus();
        }
        return st;
    }
    // Cells offer only the table-cell interface; every other type gives nullptr.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override { return table_->view()->state().selectedCell == cell_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Row-major with seven columns: cell 17 is row 2, column 3.
    int columnIndex() const override { return cell_ % 7; }
    int rowIndex() const override { return cell_ / 7; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    const MonthGridAccessible* table_;
    int cell_;
};

// Returns nullptr for anything that is not a MonthView, so Qt goes on to its other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<MonthView*>(object)) return new MonthGridAccessible(view);
    return nullptr;
}

}  // namespace

MonthGridAccessible::MonthGridAccessible(MonthView* view) : QAccessibleWidget(view, QAccessible::Table) {}

MonthGridAccessible::~MonthGridAccessible() {
    for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
}

void MonthGridAccessible::install() {
    // Each MonthView constructor calls install; the static flag installs the factory only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void MonthGridAccessible::selectionMoved(MonthView* view) {
    // Nothing is sent when no assistive technology listens or when the grid is not focused.
    if (!QAccessible::isActive() || !view->hasFocus()) return;
    // The interface comes through the installed factory; the dynamic_cast returns early if some
    // other interface answers instead.
    auto* grid = dynamic_cast<MonthGridAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!grid) return;
    QAccessibleInterface* cell = grid->cellInterface(view->state().selectedCell);
    if (!cell) return;
    // The Focus event is sent first, then the Selection event, both for the same cell.
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(cell, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
}

MonthView* MonthGridAccessible::view() const { return static_cast<MonthView*>(widget()); }

// firstColumnOffset is the column of the 1st. With offset 3 and 30 days, cell 3 is day 1, cell 32
// is day 30, and cells 2 and 33 give 0.
int MonthGridAccessible::dayAt(int cell) const {
    const AppState& s = view()->state();
    const int day = cell - s.firstColumnOffset + 1;
    return day >= 1 && day <= s.daysInMonth ? day : 0;
}

int MonthGridAccessible::rowCount() const {
    const AppState& s = view()->state();
    // Ceiling of the used cells over seven: offset 6 plus 31 days gives (6 + 31 + 6) / 7 = 6 rows.
    return (s.firstColumnOffset + s.daysInMonth + 6) / 7;
}

QAccessibleInterface* MonthGridAccessible::cellInterface(int cell) const {
    // The bound follows the current month's rows. A cell still cached from a longer month is
    // refused here before the cache is looked at.
    if (cell < 0 || cell >= rowCount() * 7) return nullptr;
    auto it = cells_.constFind(cell);
    if (it != cells_.constEnd()) return QAccessible::accessibleInterface(*it);
    auto* iface = new DayCellAccessible(this, cell);
    // The id is stored rather than the pointer; the destructor uses it to free the interface.
    cells_.insert(cell, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

void* MonthGridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int MonthGridAccessible::childCount() const { return rowCount() * 7; }

QAccessibleInterface* MonthGridAccessible::child(int index) const { return cellInterface(index); }

// Linear search over the cached cells. A cell cached from a longer month that is now past
// childCount gives -1.
int MonthGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child) return it.key() < childCount() ? it.key() : -1;
    return -1;
}

QAccessibleInterface* MonthGridAccessible::childAt(int x, int y) const {
    // Qt asks with screen coordinates, so the point is mapped into the view before each cell
    // rectangle is tested.
    const QPoint local = view()->mapFromGlobal(QPoint(x, y));
    for (int cell = 0; cell < childCount(); ++cell)
        if (view()->cellPixelRect(cell).contains(local)) return cellInterface(cell);
    return nullptr;
}

QAccessibleInterface* MonthGridAccessible::focusChild() const {
    // There is no focused child while the view lacks focus.
    return view()->hasFocus() ? cellInterface(view()->state().selectedCell) : nullptr;
}

QAccessibleInterface* MonthGridAccessible::cellAt(int row, int column) const {
    // The upper bound on row is left to cellInterface, which checks it against rowCount.
    if (row < 0 || column < 0 || column >= 7) return nullptr;
    return cellInterface(row * 7 + column);
}

QList<QAccessibleInterface*> MonthGridAccessible::selectedCells() const {
    QAccessibleInterface* cell = cellInterface(view()->state().selectedCell);
    // Empty when the selected cell lies outside the current rows.
    return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
}

QString MonthGridAccessible::columnDescription(int column) const {
    // The grid's first column is Sunday.
    return QString::fromLatin1(WeekdayName(column + 1));
}

// Rows are numbered from 1 for listeners: row 0 is "Week 1".
QString MonthGridAccessible::rowDescription(int row) const { return QStringLiteral("Week %1").arg(row + 1); }

}  // namespace velmora::gui
