/*
 * Builds the envelope cash screen, taking amounts in as ready texts and passing edits out as raw
 * text through amountEdited. setRows rebuilds the whole table, while setRowAmount rewrites one
 * amount cell. Both raise m_filling while they write, because QTableWidget reports a program's
 * changes through itemChanged just as it does the user's. Row numbers are positions in the list
 * last given to setRows, headings included.
 */
#include "Budgets/Views/ORVBudgetCashFlowExpensesView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

enum CashFlowColumn {
    CashFlowInfoColumn,
    CashFlowAmountColumn,
    CashFlowColumnCount
};

} // namespace

// The initialisers rely on the header's declaration order: m_summary comes before the labels that
// take it as parent, so it exists when they are built.
ORVBudgetCashFlowExpensesView::ORVBudgetCashFlowExpensesView(QWidget* parent)
    : QWidget(parent), m_info(new QLabel(this)), m_summary(new QWidget(this)), m_cash(new QLabel(m_summary)), m_debt(new QLabel(m_summary)),
      m_total(new QLabel(m_summary)), m_note(new QLabel(m_summary)), m_table(new QTableWidget(0, CashFlowColumnCount, this)),
      m_distribute(new QLabel(this)), m_delete(new QCheckBox(tr("Remove the envelopes from this budget"), this))
{
    m_info->setWordWrap(true);
    auto* summary = new QFormLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    for (QLabel* figure : {m_cash, m_debt, m_total})
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summary->addRow(tr("Cash in your accounts:"), m_cash);
    summary->addRow(tr("Debt:"), m_debt);
    summary->addRow(tr("Total available:"), m_total);
    m_note->setWordWrap(true);
    summary->addRow(m_note);

    m_table->setObjectName(QStringLiteral("cashFlowTable"));
    m_table->setHorizontalHeaderLabels({tr("Envelope"), QString()});
    // The tag in the user role identifies the column whatever its translated title, and
    // setAmountColumnTitle leaves it alone.
    m_table->horizontalHeaderItem(CashFlowInfoColumn)->setData(Qt::UserRole, QStringLiteral("CashFlowInfo"));
    m_table->horizontalHeaderItem(CashFlowAmountColumn)->setData(Qt::UserRole, QStringLiteral("CashFlowAmount"));
    m_table->verticalHeader()->hide();
    // The style's own minimum can be larger than a heading row, and the header would then refuse
    // the smaller height.
    m_table->verticalHeader()->setMinimumSectionSize(headingRowHeight);
    m_table->setShowGrid(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Selecting a cell or typing is enough to open an editor; the item flags given in setRows
    // limit this to the amounts of envelopes.
    m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(CashFlowInfoColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(CashFlowAmountColumn, QHeaderView::ResizeToContents);
    m_distribute->setObjectName(QStringLiteral("amountToDistribute"));
    QFont bold = m_distribute->font();
    bold.setBold(true);
    m_distribute->setFont(bold);

    auto* footer = new QHBoxLayout;
    footer->addWidget(m_delete);
    footer->addStretch(1);
    footer->addWidget(m_distribute);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_info);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(footer);
    m_delete->hide();

    // The flag is down while a user's edit is being reported, so a slot may answer with
    // setRowAmount, for instance to show the amount reformatted, without causing a second signal.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == CashFlowAmountColumn)
            emit amountEdited(item->row(), item->text());
    });
}

void ORVBudgetCashFlowExpensesView::setInfoText(const QString& text)
{
    m_info->setText(text);
}

void ORVBudgetCashFlowExpensesView::setAmountColumnTitle(const QString& title, const QString& dateText)
{
    // The date goes on a line of its own, so the column stays narrow enough for the envelopes' texts.
    QString shown = title;
    // For "Cash on May 1" with "May 1" the match is at 8, and the space at 7 becomes the line
    // break. An empty or absent date gives -1 and leaves the title as it is; testing for more than
    // 0 also keeps at - 1 inside the string.
    const qsizetype at = dateText.isEmpty() ? -1 : title.lastIndexOf(dateText);
    if (at > 0 && title.at(at - 1) == QLatin1Char(' '))
        shown[at - 1] = QLatin1Char('\n');
    m_table->horizontalHeaderItem(CashFlowAmountColumn)->setText(shown);
    m_table->horizontalHeaderItem(CashFlowAmountColumn)->setToolTip(title);
}

void ORVBudgetCashFlowExpensesView::setSummary(bool shown, const QString& cash, const QString& debt, const QString& total,
                                               const QString& note)
{
    m_summary->setVisible(shown);
    m_cash->setText(cash);
    m_debt->setText(debt);
    m_total->setText(total);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void ORVBudgetCashFlowExpensesView::setRows(const QList<Row>& rows)
{
    m_filling = true;
    // Spans belong to the view and outlast the items: an old heading's span would cover the amount
    // of an envelope that now takes its row.
    m_table->clearSpans();
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        const Row& row = rows.at(index);
        auto* name = new QTableWidgetItem(row.detail.isEmpty() ? row.title : row.title + QLatin1Char('\n') + row.detail);
        name->setFlags(Qt::ItemIsEnabled);
        auto* amount = new QTableWidgetItem(row.amount);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setFlags(row.heading ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        if (row.heading) {
            QFont font = name->font();
            font.setBold(true);
            font.setPointSizeF(font.pointSizeF() * 0.85);
            name->setFont(font);
            name->setBackground(palette().alternateBase());
            amount->setBackground(palette().alternateBase());
        }
        // The table owns the items from here on and deletes those they replace, so no item pointer
        // may be kept across a refill.
        m_table->setItem(index, CashFlowInfoColumn, name);
        m_table->setItem(index, CashFlowAmountColumn, amount);
        if (row.heading)
            m_table->setSpan(index, CashFlowInfoColumn, 1, CashFlowColumnCount);
        m_table->setRowHeight(index, row.heading ? headingRowHeight : rowHeight);
    }
    m_filling = false;
}

void ORVBudgetCashFlowExpensesView::setRowAmount(int row, const QString& amount)
{
    // A row outside the table has no item, and the call then does nothing.
    if (QTableWidgetItem* item = m_table->item(row, CashFlowAmountColumn)) {
        m_filling = true;
        item->setText(amount);
        m_filling = false;
    }
}

void ORVBudgetCashFlowExpensesView::setAmountToDistribute(const QString& text)
{
    m_distribute->setText(text);
}

void ORVBudgetCashFlowExpensesView::setDeleteChoiceShown(bool shown)
{
    m_delete->setVisible(shown);
}

bool ORVBudgetCashFlowExpensesView::deleteCashFlow() const
{
    return m_delete->isChecked();
}
