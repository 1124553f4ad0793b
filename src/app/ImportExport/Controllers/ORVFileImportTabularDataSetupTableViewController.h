#pragma once
// The column picker's table: the CSV file's rows in a QTableView whose header sections are pop-up
// buttons. Clicking a section opens the column's menu of meanings ("Don't Import", a separator,
// "Date" ... "Number"); items are checked against the other columns as the menu is about to show
// (one column per meaning, no "Withdrawal" or "Deposit" beside an "Amount"). Columns can be dragged
// into another order; the codes handed on still follow the file's positions. The keyboard reaches
// the same menus through the header (Tab to it, Left and Right, Space; Up and Down step the
// meaning). The table starts with every column on "Don't Import"; the column picker step gives it
// the meanings of the file's shape (ORVTabularColumnGuesses).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ORVPopUpTableHeaderView;
class ORVTabularColumnSetupModel;
class QAction;
class QMenu;
class QTableView;

class ORVFileImportTabularDataSetupTableViewController : public QObject {
    Q_OBJECT
public:
    explicit ORVFileImportTabularDataSetupTableViewController(QList<QStringList> tableRows, QObject* parent = nullptr);
    ~ORVFileImportTabularDataSetupTableViewController() override;

    // The table, made on first use; this controller owns it until it is placed in a screen.
    QTableView* tableView();
    // The screen's placeholder took the table over.
    void tableViewWasPlaced() { m_tableViewPlaced = true; }
    ORVPopUpTableHeaderView* headerView();
    ORVTabularColumnSetupModel* model() const { return m_model; }

    const QList<QStringList>& tableRows() const;
    int totalRowColumnCount() const;
    // The codes of the shown columns in their display order.
    QList<int> tableColumnTypes() const;
    // One code per position of the widest row.
    QList<int> columnTypesForTableRows() const;

    // A new menu of meanings for a column (items carry their code as data).
    QMenu* popUpMenu(int modelColumn);
    // Enables the menu's items by what the other columns hold.
    void validateMenu(QMenu* menu) const;
    // The menu of the shown column opened last, while it is open.
    QMenu* openMenu() const;
    // Shows the column's menu under the given header rectangle.
    void showMenuForColumn(int modelColumn, const QRect& sectionRect);
    // An item of a column's menu was chosen.
    void popupChanged(int modelColumn, int code);
    // The meaning before (step -1) or after (+1) the column's own in the menu's order that may be
    // chosen now; the column keeps its own at either end.
    void stepColumn(int modelColumn, int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitRowHeights();

    ORVTabularColumnSetupModel* m_model;
    QPointer<QTableView> m_tableView;
    QPointer<ORVPopUpTableHeaderView> m_headerView;
    QPointer<QMenu> m_openMenu;
    bool m_tableViewPlaced = false;
};
