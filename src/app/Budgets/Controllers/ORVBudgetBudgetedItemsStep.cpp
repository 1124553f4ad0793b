/*
 * Shows the expected items of one side of the budget and handles adding, editing and deleting
 * them. ORVBudgetBudgetedItems makes the rows and the total from the session, and the step keeps
 * both. The view gets one row for each entry of `m_rows`, so the row numbers it reports are
 * indexes into that list. After a deletion, a return to the step or the end of a detail assistant,
 * `refreshTableData` rebuilds everything instead of patching single rows.
 */
#include "Budgets/Controllers/ORVBudgetBudgetedItemsStep.h"

#include "Budgets/Presenters/ORVBudgetNewItems.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QRegularExpression>
#include <QTableWidget>

// A missing "isExpense" parameter converts to false, which makes this the income side.
ORVBudgetBudgetedItemsStep::ORVBudgetBudgetedItemsStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_isExpense(params.value(QStringLiteral("isExpense")).toBool())
{
}

void ORVBudgetBudgetedItemsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVBudgetBudgetedItemsView;
    m_view->setPrompt(m_isExpense ? tr("These are the bills and other expenses your budget expects each month. Add any that are missing.")
                                  : tr("This is the income your budget expects each month. Add any that is missing."));
    connect(m_view, &ORVBudgetBudgetedItemsView::addRequested, this, &ORVBudgetBudgetedItemsStep::addItem);
    connect(m_view, &ORVBudgetBudgetedItemsView::editRequested, this, &ORVBudgetBudgetedItemsStep::editRow);
    // The selection is read from the view when Delete is asked for and passed on as row numbers.
    connect(m_view, &ORVBudgetBudgetedItemsView::deleteRequested, this, [this] {
        if (m_view)
            processDelete(m_view->selectedRows());
    });
    setMainView(m_view);
}

void ORVBudgetBudgetedItemsStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    refreshTableData();
    if (m_view)
        m_view->table()->setFocus();
}

// A side without items goes straight on to "add-item". This happens only on the way forward:
// `backIntoStepWithData` just refreshes, so a user who comes back without having added anything
// sees the empty list and is not sent on again.
void ORVBudgetBudgetedItemsStep::advanceIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::advanceIntoStepWithData(data);
    const auto owner = session();
    if (owner && owner->process() && !ORVBudgetBudgetedItems::sideHasItems(*owner, m_isExpense))
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::addItem);
}

void ORVBudgetBudgetedItemsStep::backIntoStepWithData(const QVariant& data)
{
    ORVMAssistantStep::backIntoStepWithData(data);
    refreshTableData();
}

QStringList ORVBudgetBudgetedItemsStep::destinationIdsForTotal() const
{
    const auto owner = session();
    return owner ? ORVBudgetBudgetedItems::destinationIdsForTotal(*owner, m_isExpense) : QStringList();
}

void ORVBudgetBudgetedItemsStep::refreshTableData()
{
    // Without a session the rows and the total from the last refresh stay.
    const auto owner = session();
    if (!owner)
        return;
    m_rows = ORVBudgetBudgetedItems::rows(*owner, m_isExpense);
    m_total = ORVBudgetBudgetedItems::total(*owner, m_isExpense);
    m_totalDescription = ORVBudgetBudgetedItems::totalDescription(*owner, m_total);
    // The members are up to date even when there is no view to show them.
    if (!m_view)
        return;
    QList<ORVBudgetBudgetedItemsView::Row> shown;
    // Separators are passed on as well, which keeps the view's row numbers equal to the indexes in
    // `m_rows`.
    for (const ORVBudgetBudgetedItems::Row& row : m_rows) {
        const bool item = row.kind == ORVBudgetBudgetedItems::Row::Kind::BudgetItem;
        // The pattern "." matches any text with a character in it, so the filter drops empty parts
        // and the dash appears only between two real ones. A repeat text of "Monthly" with an
        // empty month amount gives just "Monthly".
        const QString detail = item ? QStringList({row.repeatText, row.monthAmountText})
                                          .filter(QRegularExpression(QStringLiteral(".")))
                                          .join(QStringLiteral(" \u2014 "))
                                    : row.accountName;
        shown.append({row.isSeparator(), row.title, detail, row.amountText, row.kind == ORVBudgetBudgetedItems::Row::Kind::ScheduledLine});
    }
    m_view->setRows(shown);
    m_view->setTotalDescription(m_totalDescription);
}

void ORVBudgetBudgetedItemsStep::addItem()
{
    const auto owner = session();
    if (!owner || !owner->process())
        return;
    // Cleared before advancing, so that the entries of an earlier item do not turn up in the new
    // one.
    ORVBudgetBudgetedItems::clearItemEditor(*owner);
    owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::addItem);
}

void ORVBudgetBudgetedItemsStep::processDelete(const QList<int>& rows)
{
    const auto owner = session();
    if (!owner)
        return;
    QList<ORVBudgetBudgetedItems::Row> chosen;
    // Numbers outside the list are skipped: of rows 1 and 7 in a list of five, only row 1 is
    // taken. The rows themselves are collected, not their numbers, so removing one cannot make
    // another number point at the wrong row.
    for (const int row : rows)
        if (row >= 0 && row < m_rows.size())
            chosen.append(m_rows.at(row));
    const orv::Error failure = ORVBudgetBudgetedItems::deleteRows(*owner, chosen);
    // What is listed and counted is what the context holds now, whatever failed.
    refreshTableData();
    if (!failure.isNull())
        if (auto* controller = windowController())
            controller->displayError(failure, nullptr);
}

void ORVBudgetBudgetedItemsStep::editRow(int row)
{
    const auto owner = session();
    if (!owner || row < 0 || row >= m_rows.size() || m_rows.at(row).isSeparator())
        return;
    // A reference into `m_rows`, valid only until the next `refreshTableData` replaces the list.
    // The callbacks below therefore must not capture it.
    const ORVBudgetBudgetedItems::Row& chosen = m_rows.at(row);
    // The callbacks can run after the step is gone; the QPointer is then null and they skip their
    // work.
    const QPointer<ORVBudgetBudgetedItemsStep> self(this);
    const auto report = [self](const orv::Error& failure) {
        if (self)
            if (auto* controller = self->windowController())
                controller->displayError(failure, nullptr);
    };
    orv::Error error;
    // Separators were turned away above, so a row that is not a scheduled line is handled as a
    // budget item.
    const auto detail = chosen.kind == ORVBudgetBudgetedItems::Row::Kind::ScheduledLine
        ? ORVBudgetNewItems::editScheduledLineSession(*owner, chosen.line, m_isExpense, report, &error)
        : ORVBudgetNewItems::editBudgetItemSession(*owner, chosen.item, m_isExpense, report, &error);
    if (!detail) {
        // Nothing pushed: the reason over the assistant.
        report(error);
        return;
    }
    (void)pushSession(detail, QVariant(), [self](ORVMAssistantSessionEndCode, const std::optional<QString>&, const QVariant&) {
        if (self)
            self->refreshTableData();
        return true;
    });
}
