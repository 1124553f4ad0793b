/*
 * Offers three ways to choose a budget's accounts and, for the two that need it, a table with a
 * tick and a warning for each account. setRows builds the items and leaves the changeable part,
 * tick and warning, to updateRow, which can also refresh one row alone. m_filling keeps these
 * writes from being emitted as rowTicked, so that signal stands for the user's own ticks. Since
 * warnings wrap, row heights have to be measured again whenever a text or a column width changes.
 */
#include "Budgets/Views/ORVBudgetSourceAccountsView.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels in the constructor; the last entry counts the columns.
enum BudgetSourceColumn {
    TickColumn,
    NameColumn,
    ClassColumn,
    MarkColumn,
    WarningColumn,
    ColumnCount
};

} // namespace

ORVBudgetSourceAccountsView::ORVBudgetSourceAccountsView(QWidget* parent)
    : QWidget(parent), m_prompt(new QLabel(tr("Choose the accounts whose income and spending this budget tracks."), this)),
      m_choices(new QButtonGroup(this)), m_table(new QTableWidget(0, ColumnCount, this)), m_filler(new QWidget(this))
{
    m_filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_prompt);
    // The array index becomes the button id and so the selection type; type 0 is the one that
    // hides the table.
    const char* const titles[] = {QT_TR_NOOP("Use the usual accounts (checking, savings, cash and credit cards)"),
                                  QT_TR_NOOP("Use only the accounts ticked below"),
                                  QT_TR_NOOP("Use every account except those ticked below")};
    for (int type = 0; type < 3; ++type) {
        auto* button = new QRadioButton(tr(titles[type]), this);
        button->setObjectName(QStringLiteral("budgetSourceChoice%1").arg(type));
        m_choices->addButton(button, type);
        layout->addWidget(button);
    }
    m_table->setObjectName(QStringLiteral("budgetSourceAccountsTable"));
    m_table->setHorizontalHeaderLabels({QString(), tr("Account"), tr("Kind"), QString(), tr("Note")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(TickColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(ClassColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(MarkColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);
    // A warning wraps in the width its column ends up with.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table, &QTableWidget::resizeRowsToContents);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_filler, 1);
    // Only clicks arrive here, so setSelectionType has to switch the table itself and emits
    // nothing.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int type) {
        showTable(type != 0);
        emit selectionTypeChosen(type);
    });
    // itemChanged covers every cell and every kind of change, hence the test for the tick column.
    // The row sent is the position in the list last given to setRows.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == TickColumn)
            emit rowTicked(item->row(), item->checkState() == Qt::Checked);
    });
}

QRadioButton* ORVBudgetSourceAccountsView::choice(int type) const
{
    return qobject_cast<QRadioButton*>(m_choices->button(type));
}

// Rebuilds all rows; the table deletes the items it replaces, so item pointers do not survive the
// call. An empty list leaves only the header.
void ORVBudgetSourceAccountsView::setRows(const QList<Row>& rows)
{
    m_filling = true;
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        auto* tick = new QTableWidgetItem;
        // These flags leave out editing but let the user toggle the box. The box itself appears
        // once updateRow has given the item a check state.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        m_table->setItem(row, TickColumn, tick);
        m_table->setItem(row, NameColumn, new QTableWidgetItem(rows[row].name));
        m_table->setItem(row, ClassColumn, new QTableWidgetItem(rows[row].className));
        auto* mark = new QTableWidgetItem(rows[row].outsideDefaultSet ? QStringLiteral("\u2022") : QString());
        mark->setToolTip(rows[row].outsideDefaultSet ? tr("Not one of the usual accounts") : QString());
        m_table->setItem(row, MarkColumn, mark);
        m_table->setItem(row, WarningColumn, new QTableWidgetItem);
        m_filling = false;
        updateRow(row, rows[row]);
        m_filling = true;
    }
    // The columns size themselves to their contents, so the width left for warnings is settled
    // only when the last row is in. Heights measured earlier may no longer fit.
    m_table->resizeRowsToContents();
    m_filling = false;
}

// Needs the row's items to exist already, as setRows makes them; a missing tick or warning item is
// passed over.
void ORVBudgetSourceAccountsView::updateRow(int row, const Row& content)
{
    // The earlier value is put back at the end instead of a plain false, so a caller that had
    // already muted the signal stays muted.
    const bool filling = m_filling;
    m_filling = true;
    if (QTableWidgetItem* tick = m_table->item(row, TickColumn))
        tick->setCheckState(content.ticked ? Qt::Checked : Qt::Unchecked);
    if (QTableWidgetItem* warning = m_table->item(row, WarningColumn)) {
        warning->setText(content.warning);
        warning->setToolTip(content.warning);
        warning->setForeground(QColor(0xb0, 0x4a, 0x00));
    }
    m_filling = filling;
    // A new warning may wrap to more or fewer lines than the old one.
    m_table->resizeRowToContents(row);
}

void ORVBudgetSourceAccountsView::setSelectionType(int type)
{
    if (QAbstractButton* button = m_choices->button(type))
        button->setChecked(true);
    showTable(type != 0);
}

int ORVBudgetSourceAccountsView::selectionType() const
{
    // No checked button gives -1, which is read as the usual accounts.
    return m_choices->checkedId() < 0 ? 0 : m_choices->checkedId();
}

// The order matters: activating the layout gives the table its new size at once, the columns
// follow from that, and the row heights come last because a wrapped warning's height depends on
// its column's width.
void ORVBudgetSourceAccountsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The warnings wrap in the width the last column gets once the table is laid out anew.
    if (QLayout* own = layout())
        own->activate();
    m_table->horizontalHeader()->resizeSections(QHeaderView::Stretch);
    m_table->resizeRowsToContents();
}

// Exactly one of the two is shown. The filler takes up the table's space, so the prompt and radio
// buttons stay at the top when the table goes.
void ORVBudgetSourceAccountsView::showTable(bool shown)
{
    m_table->setVisible(shown);
    m_filler->setVisible(!shown);
}
