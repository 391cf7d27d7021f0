#pragma once
// What assistive technologies see of the month grid: a table whose rows are the weeks of
// the shown month and whose cells are its days, each named with its date and what the
// grid shows on it, the selected day being the focused cell.
#include <QAccessibleWidget>
#include <QHash>

namespace velmora::gui {

class MonthView;

class MonthGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit MonthGridAccessible(MonthView* view);
    ~MonthGridAccessible() override;

    // Installs the factory that gives every MonthView this interface (once per program).
    static void install();
    // Tells assistive technologies that the selected cell moved, when the grid has the focus.
    static void selectionMoved(MonthView* view);

    MonthView* view() const;
    // The day of the month in cell (row * 7 + column), 0 outside the month.
    int dayAt(int cell) const;
    QAccessibleInterface* cellInterface(int cell) const;

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    int columnCount() const override { return 7; }
    int rowCount() const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    mutable QHash<int, QAccessible::Id> cells_;
};

}  // namespace velmora::gui
