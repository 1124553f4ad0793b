/*
 * Shows a list of budgeted lines under optional headings, with a prompt above and buttons and a
 * total below. It changes no budget data: setRows fills the table, and clicks, double clicks and
 * keys go out as add, edit and delete signals for a listener to act on. Row numbers in those
 * signals and in selectedRows() are positions in the list last given to setRows, headings counted.
 * The table's selection is the shared state that decides which buttons are enabled and which
 * requests go out.
 */
#include "Budgets/Views/ORVBudgetBudgetedItemsView.h"

#include "Budgets/Views/ORVScheduledTemplatesTableCellView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The last entry counts the columns, so a new column belongs before it; the table's width and the
// headings' span both follow it.
enum BudgetedItemsColumn {
    BudgetedItemsNameColumn,
    BudgetedItemsAmountColumn,
    BudgetedItemsColumnCount
};

} // namespace

ORVBudgetBudgetedItemsView::ORVBudgetBudgetedItemsView(QWidget* parent)
    : QWidget(parent), m_prompt(new QLabel(this)), m_table(new QTableWidget(0, BudgetedItemsColumnCount, this)),
      m_add(new QPushButton(tr("Add\u2026"), this)), m_edit(new QPushButton(tr("Edit\u2026"), this)),
      m_delete(new QPushButton(tr("Delete"), this)), m_total(new QLabel(this)),
      m_scheduledLineCells(new ORVScheduledTemplatesTableCellView(this))
{
    m_prompt->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("budgetedItemsTable"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // Keeps the header's lower limit at the height setRows gives to heading rows.
    m_table->verticalHeader()->setMinimumSectionSize(headingRowHeight);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Table items are editable by default; without this a double click could open an in-place
    // editor besides asking for an edit.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(BudgetedItemsNameColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(BudgetedItemsAmountColumn, QHeaderView::ResizeToContents);
    // A view does not take ownership of its delegate, so the pointer must stay valid as long as
    // the table uses it.
    m_table->setItemDelegateForColumn(BudgetedItemsNameColumn, m_scheduledLineCells);
    m_table->installEventFilter(this);
    m_add->setObjectName(QStringLiteral("budgetedItemsAdd"));
    m_edit->setObjectName(QStringLiteral("budgetedItemsEdit"));
    m_delete->setObjectName(QStringLiteral("budgetedItemsDelete"));
    m_total->setObjectName(QStringLiteral("budgetedItemsTotal"));
    QFont totalFont = m_total->font();
    totalFont.setBold(true);
    m_total->setFont(totalFont);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    // The month's total has a line of its own under the buttons: beside them a long month's name
    // and a six-digit amount ran out of the sheet.
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_prompt);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_total);
    connect(m_add, &QPushButton::clicked, this, &ORVBudgetBudgetedItemsView::addRequested);
    connect(m_delete, &QPushButton::clicked, this, &ORVBudgetBudgetedItemsView::deleteRequested);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (selectedRows().size() == 1)
            emit editRequested(selectedRows().first());
    });
    // Asks for an edit only when the clicked row is the whole selection. With rows 2 and 4
    // selected, a double click on 4 does nothing, and a heading never matches because it cannot be
    // selected.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (selectedRows() == QList<int>{row})
            emit editRequested(row);
    });
    // The row is selected before the signal, so a listener that reads selectedRows() finds it
    // there.
    connect(m_scheduledLineCells, &ORVScheduledTemplatesTableCellView::editSelected, this, [this](int row) {
        m_table->selectRow(row);
        emit editRequested(row);
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ORVBudgetBudgetedItemsView::updateDeleteButton);
    updateDeleteButton();
}

void ORVBudgetBudgetedItemsView::setPrompt(const QString& prompt)
{
    m_prompt->setText(prompt);
    m_prompt->setVisible(!prompt.isEmpty());
}

void ORVBudgetBudgetedItemsView::setRows(const QList<Row>& rows)
{
    // Spans belong to table positions, not to items, so an old heading's span would otherwise
    // cover the amount of an ordinary row now in its place.
    m_table->clearSpans();
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        const Row& row = rows.at(index);
        // The detail goes on a second line; an empty one adds no line break, so the title stays a
        // single line.
        auto* name = new QTableWidgetItem(row.detail.isEmpty() ? row.title : row.title + QLatin1Char('\n') + row.detail);
        auto* amount = new QTableWidgetItem(row.amount);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setData(ORVScheduledTemplatesTableCellView::scheduledLineRole, row.scheduledLine);
        if (row.heading) {
            QFont font = name->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.85);
            name->setFont(font);
            // Leaving out the selectable flag keeps headings out of the selection, and so out of
            // edit and delete requests.
            name->setFlags(Qt::ItemIsEnabled);
            amount->setFlags(Qt::ItemIsEnabled);
            name->setBackground(palette().alternateBase());
            amount->setBackground(palette().alternateBase());
        }
        m_table->setItem(index, BudgetedItemsNameColumn, name);
        m_table->setItem(index, BudgetedItemsAmountColumn, amount);
        // The name cell covers both columns, so a heading's amount text is not seen.
        if (row.heading)
            m_table->setSpan(index, BudgetedItemsNameColumn, 1, BudgetedItemsColumnCount);
        m_table->setRowHeight(index, row.heading ? headingRowHeight : itemRowHeight);
    }
    updateDeleteButton();
}

void ORVBudgetBudgetedItemsView::setTotalDescription(const QString& description)
{
    m_total->setText(description);
}

// Rows come back in ascending order, since the selection model may list them in the order they
// were picked: picking 5, then 2, gives 2, 5.
QList<int> ORVBudgetBudgetedItemsView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ORVBudgetBudgetedItemsView::updateDeleteButton()
{
    // Deleting takes one or more rows, editing exactly one: with three selected, Delete is enabled
    // and Edit is not.
    m_delete->setEnabled(!selectedRows().isEmpty());
    m_edit->setEnabled(selectedRows().size() == 1);
}

// Handles keys pressed in the table under the same conditions as the buttons. Returning true keeps
// a handled key from the table; with no fitting selection the key goes on to it as usual.
bool ORVBudgetBudgetedItemsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !selectedRows().isEmpty()) {
            emit deleteRequested();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedRows().size() == 1) {
            emit editRequested(selectedRows().first());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
