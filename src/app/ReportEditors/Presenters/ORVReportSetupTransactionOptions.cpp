/*
 * Keeps amount rows and a reconcile status between the widgets and one shared transaction rule.
 * Amount edits pass through updateAmountUI on each change, while ticked types and the status reach
 * the rule only in write. The first non-null rule given to refresh is kept from then on, so
 * refresh has to come before any call that should reach a rule.
 */
#include "ReportEditors/Presenters/ORVReportSetupTransactionOptions.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QSet>

ORVReportSetupTransactionOptions::TypeRows ORVReportSetupTransactionOptions::typeRows(const std::shared_ptr<ORVCAccountingContext>& context)
{
    return ORVReportTransactionConfigurationEditorPresenter::transactionTypeRows(context, std::nullopt);
}

// Creates the amount part on first use, so null means only that no rule has been given yet. The
// rule owns the result.
ORVCAccountingReportAmountRuleConfiguration* ORVReportSetupTransactionOptions::amountRule()
{
    if (!m_rule)
        return nullptr;
    if (!m_rule->amountConfiguration())
        m_rule->setAmountConfiguration(std::make_shared<ORVCAccountingReportAmountRuleConfiguration>());
    return m_rule->amountConfiguration().get();
}

void ORVReportSetupTransactionOptions::refresh(const std::shared_ptr<Rule>& rule)
{
    // A later call with a different rule keeps the first one and reads that again.
    if (!m_rule)
        m_rule = rule;
    if (!m_rule)
        return;
    orvReportReadAmountRule(*amountRule(), m_rows);
    m_reconcileStatus = m_rule->reconcileStatus();
    updateAmountUI();
}

void ORVReportSetupTransactionOptions::setAmountRows(const ORVReportAmountRows& rows)
{
    m_rows = rows;
    updateAmountUI();
}

void ORVReportSetupTransactionOptions::updateAmountUI()
{
    // Without a rule the rows are still stored, but the UI state and description keep their
    // previous values.
    ORVCAccountingReportAmountRuleConfiguration* rule = amountRule();
    if (!rule)
        return;
    m_rowsUI = orvReportUpdateAmountUI(m_rows, *rule);
    const orv::NumberFormatter formatter = ORVReportTransactionConfigurationEditorPresenter::amountFormatterInLocale(QString());
    m_description = orvReportSemanticDescriptionForAmountRule(*rule, &formatter).value_or(QString());
}

void ORVReportSetupTransactionOptions::write(const TypeRows& types)
{
    ORVCAccountingReportAmountRuleConfiguration* rule = amountRule();
    if (!rule)
        return;
    orvReportUpdateAmountConfiguration(m_rows, *rule);
    QSet<QString> ticked;
    for (const ORVReportTransactionTypeSummary& row : types)
        if (row.selected)
            ticked.insert(row.identifier);
    // With no type ticked, an absent set is written instead of an empty one.
    m_rule->setTransactionTypeIDs(ticked.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ticked));
    m_rule->setReconcileStatus(m_reconcileStatus);
}

QString ORVReportSetupTransactionOptions::amountText(const std::optional<orv::Decimal>& amount)
{
    return ORVReportTransactionConfigurationEditorPresenter::amountTextInLocale(amount, QString());
}

bool ORVReportSetupTransactionOptions::parseAmountText(const QString& text, std::optional<orv::Decimal>* amount)
{
    return ORVReportTransactionConfigurationEditorPresenter::parseAmountTextInLocale(text, QString(), amount);
}
