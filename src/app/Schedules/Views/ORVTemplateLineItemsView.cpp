/*
 * Fills a three-column table from the presenter's rows and sends edits back to it, keeping no copy
 * of the lines besides the cells. Categories go through the column's delegate, amounts through
 * cellEdited; after an amount edit, an added line or a successful removal the table is read
 * afresh. Table rows and the presenter's rows share their numbering, so a reload must follow each
 * change in the number of lines. The presenter is held by reference and must outlive the view.
 */
#include "Schedules/Views/ORVTemplateLineItemsView.h"

#include "Schedules/Presenters/ORVScheduleSetPresenter.h"
#include "Schedules/Views/ORVBudgetPlanLineItemTemplateCellView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString lineItemsViewText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetTemplateLineItemsStep", text);
}

QString lineItemsViewAmount(const std::optional<orv::Decimal>& amount)
{
    // Writes the amount in the user's locale with two decimals, so 1234.5 shows as 1,234.50 in US
    // English; no amount gives a blank cell.
    return amount ? QLocale().toString(amount->toString().toDouble(), 'f', 2) : QString();
}

// The typed text as an amount; empty text is none.
std::optional<orv::Decimal> lineItemsViewTyped(const QString& text)
{
    // Reads in the same locale that lineItemsViewAmount writes, then spells the number with a
    // plain decimal point for fromString: 7,5 typed in a German locale becomes "7.50". Text that
    // is not a number also counts as none.
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return orv::Decimal::fromString(QString::number(value, 'f', 2));
}

} // namespace

ORVTemplateLineItemsView::ORVTemplateLineItemsView(ORVScheduleSetPresenter& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("template-line-items"));
    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("lineItems"));
    m_table->setHorizontalHeaderLabels({lineItemsViewText("Category"), lineItemsViewText("Credit"), lineItemsViewText("Debit")});
    m_table->horizontalHeader()->setSectionResizeMode(CategoryColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table does not take ownership of a column delegate, so the delegate is parented to the
    // table to be freed with it.
    m_table->setItemDelegateForColumn(CategoryColumn, new ORVBudgetPlanLineItemTemplateCellView(m_model, m_table));
    m_add = new QPushButton(lineItemsViewText("&Add Line"));
    m_remove = new QPushButton(lineItemsViewText("&Remove"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &ORVTemplateLineItemsView::addLine);
    connect(m_remove, &QPushButton::clicked, this, &ORVTemplateLineItemsView::removeSelectedLines);
    connect(m_table, &QTableWidget::itemChanged, this, &ORVTemplateLineItemsView::cellEdited);
    reload();
}

void ORVTemplateLineItemsView::reload()
{
    // Setting items emits itemChanged. The flag makes cellEdited ignore those signals; without it,
    // filling the table would write each amount back to the presenter.
    m_loading = true;
    const QList<ORVScheduleSetPresenter::LineRow> rows = m_model.lineRows();
    m_table->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        auto* category = new QTableWidgetItem(rows.at(row).category);
        m_table->setItem(row, CategoryColumn, category);
        auto* credit = new QTableWidgetItem(lineItemsViewAmount(rows.at(row).columns.credit));
        credit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, CreditColumn, credit);
        auto* debit = new QTableWidgetItem(lineItemsViewAmount(rows.at(row).columns.debit));
        debit->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, DebitColumn, debit);
    }
    m_remove->setEnabled(rows.size() > 1);
    m_loading = false;
}

void ORVTemplateLineItemsView::cellEdited(QTableWidgetItem* item)
{
    // A category has already reached the presenter through the delegate, whose setData then fires
    // this signal; going on would read the name as an amount.
    if (m_loading || !item || item->column() == CategoryColumn)
        return;
    const std::optional<orv::Decimal> typed = lineItemsViewTyped(item->text());
    const auto amount = item->column() == CreditColumn ? ORVTemplateLineAmountColumns::amountForCredit(typed)
                                                       : ORVTemplateLineAmountColumns::amountForDebit(typed);
    orv::Error error;
    if (!m_model.setLineAmount(item->row(), amount, &error))
        QApplication::beep();
    // The reload replaces, and so deletes, the very item whose change is being signalled, so it
    // waits for the event loop. It also runs after a refusal, putting the kept amount back in the
    // cell.
    QMetaObject::invokeMethod(this, &ORVTemplateLineItemsView::reload, Qt::QueuedConnection);
}

void ORVTemplateLineItemsView::addLine()
{
    if (!m_model.addLineItem())
        QApplication::beep();
    reload();
}

void ORVTemplateLineItemsView::removeSelectedLines()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // On refusal the selection stays, so the user can adjust it.
    if (!m_model.removeLineItems(rows)) {
        QApplication::beep();
        return;
    }
    // Selection goes by row number: with row 1 of three removed, it would otherwise stay on row 1,
    // which now shows the former third line.
    m_table->clearSelection();
    reload();
}
