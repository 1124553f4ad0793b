/*
 * Keeps a working copy of the transaction options between load and commit. The amount rows are the
 * exception: each change runs through runAmountLogic over the configuration's own amount rule,
 * while the type ticks, texts, match choice and status wait for commit. Order matters: load takes
 * effect once, and commit does nothing until it has. Field text and decimals are converted by one
 * formatter setup, which the static functions share with those bound to the pane's locale.
 */
#include "ReportEditors/Presenters/ORVReportTransactionConfigurationEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The English text is the lookup key and also the result when no translation is found, so
// rewording a literal detaches it from its translations.
QString transactionPresenterText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

} // namespace

ORVReportTransactionConfigurationEditorPresenter::ORVReportTransactionConfigurationEditorPresenter(
    const std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>& configuration,
    const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : QObject(parent), m_configuration(configuration), m_context(context), m_typesModel(new TransactionTypesModel(this))
{
    // Read here and not in load, so the status description is already right before the pane is
    // loaded.
    if (m_configuration)
        m_reconcileStatus = m_configuration->reconcileStatus();
}

void ORVReportTransactionConfigurationEditorPresenter::setLocaleId(const QString& localeId)
{
    m_localeId = localeId;
    // A loaded presenter has a configuration, which runAmountLogic needs; the description must be
    // rebuilt because its numbers are formatted in the locale.
    if (m_loaded)
        runAmountLogic();
}

orv::NumberFormatter ORVReportTransactionConfigurationEditorPresenter::amountFormatterInLocale(const QString& localeId)
{
    orv::NumberFormatter formatter;
    formatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter.setGeneratesDecimalNumbers(true);
    formatter.setLocaleId(localeId);
    // Limits shown amounts to six decimals, so a finer stored amount appears shortened in its
    // field.
    formatter.setMaximumFractionDigits(6);
    return formatter;
}

orv::NumberFormatter ORVReportTransactionConfigurationEditorPresenter::amountFormatter() const
{
    return amountFormatterInLocale(m_localeId);
}

QString ORVReportTransactionConfigurationEditorPresenter::amountTextInLocale(const std::optional<orv::Decimal>& amount,
                                                                             const QString& localeId)
{
    return amount ? amountFormatterInLocale(localeId).stringFromNumber(*amount) : QString();
}

bool ORVReportTransactionConfigurationEditorPresenter::parseAmountTextInLocale(const QString& text, const QString& localeId,
                                                                               std::optional<orv::Decimal>* amount)
{
    // Blank text, spaces included, is a valid answer: it clears the amount and returns true, which
    // differs from text that cannot be read.
    if (text.trimmed().isEmpty()) {
        amount->reset();
        return true;
    }
    const auto value = orv::NumberFormatter::decimalFromValue(amountFormatterInLocale(localeId).numberFromString(text.trimmed()));
    // On failure `*amount` keeps its earlier value, so the caller must look at the result before
    // using it.
    if (!value)
        return false;
    *amount = value;
    return true;
}

QString ORVReportTransactionConfigurationEditorPresenter::amountText(const std::optional<orv::Decimal>& amount) const
{
    return amountTextInLocale(amount, m_localeId);
}

bool ORVReportTransactionConfigurationEditorPresenter::parseAmountText(const QString& text, std::optional<orv::Decimal>* amount) const
{
    return parseAmountTextInLocale(text, m_localeId, amount);
}

// Makes the rule when it is missing, so load alone leaves an amount rule in the configuration even
// if the user changes nothing. It dereferences m_configuration, so callers check that first.
ORVCAccountingReportAmountRuleConfiguration& ORVReportTransactionConfigurationEditorPresenter::amountRule()
{
    if (!m_configuration->amountConfiguration())
        m_configuration->setAmountConfiguration(std::make_shared<ORVCAccountingReportAmountRuleConfiguration>());
    return *m_configuration->amountConfiguration();
}

void ORVReportTransactionConfigurationEditorPresenter::runAmountLogic()
{
    // The description is made from the rule, so it has to follow this update to match the rows.
    m_amountRowsUI = orvReportUpdateAmountUI(m_amountRows, amountRule());
    const orv::NumberFormatter formatter = amountFormatter();
    m_amountPredicateDescription = orvReportSemanticDescriptionForAmountRule(amountRule(), &formatter).value_or(QString());
}

void ORVReportTransactionConfigurationEditorPresenter::setAmountRows(const ORVReportAmountRows& rows)
{
    m_amountRows = rows;
    if (m_configuration)
        runAmountLogic();
}

void ORVReportTransactionConfigurationEditorPresenter::load()
{
    if (m_loaded || !m_configuration)
        return;
    m_loaded = true;
    orvReportReadAmountRule(amountRule(), m_amountRows);
    runAmountLogic();
    m_note = m_configuration->transactionNote();
    m_memo = m_configuration->lineItemMemo();
    m_matchAny = m_configuration->matchAny();
    loadTransactionTypes();
}

QList<ORVReportTransactionTypeSummary>
ORVReportTransactionConfigurationEditorPresenter::transactionTypeRows(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                      const std::optional<QSet<QString>>& chosen)
{
    QList<ORVReportTransactionTypeSummary> rows;
    if (!context)
        return rows;
    QList<qint64> baseTypes;
    // The two account classes may allow the same base type; a repeat is skipped so that each one
    // is looked up once.
    for (ORVCAccountClass accountClass : {ORVCAccountClassCash, ORVCAccountClassInvestment})
        for (quint64 baseType : ORVCAccountingAccountBase::validTransactionBaseTypesForAccountClass(accountClass))
            if (!baseTypes.contains(qint64(baseType)))
                baseTypes << qint64(baseType);
    // The type objects are read inside the block, and only names, ids and ticks leave it in the
    // rows.
    context->performBlockAndWait([&] {
        auto types = transactionTypesForBaseTypes(*context, baseTypes);
        // A stable sort keeps the lookup's order within one base type: A, B and C with base types
        // 2, 1 and 2 come out as B, A, C.
        std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) { return a->baseType() < b->baseType(); });
        for (const auto& type : types)
            rows.append({type->name(), type->uniqueID(), chosen && chosen->contains(type->uniqueID())});
    });
    return rows;
}

void ORVReportTransactionConfigurationEditorPresenter::loadTransactionTypes()
{
    if (m_context)
        m_typesModel->setRows(transactionTypeRows(m_context, m_configuration->transactionTypeIDs()));
}

QString ORVReportTransactionConfigurationEditorPresenter::transactionTypePredicateDescription() const
{
    const int count = m_typesModel->numberOfSelectedRows();
    // The text is translated with %1 still in it and the count goes in afterwards, so one
    // translation serves every number.
    return count > 0 ? transactionPresenterText("%1 selected").arg(count) : transactionPresenterText("None selected");
}

QString ORVReportTransactionConfigurationEditorPresenter::reconcileStatusName(quint64 status)
{
    switch (status) {
    case 0:
        return transactionPresenterText("All");
    case 1:
        return transactionPresenterText("Cleared");
    case 2:
        return transactionPresenterText("Uncleared");
    case 3:
        return transactionPresenterText("Reconciled");
    case 4:
        return transactionPresenterText("Unreconciled");
    default:
        return {};
    }
}

void ORVReportTransactionConfigurationEditorPresenter::commit()
{
    // Before load the working fields hold blanks, and writing those would wipe the stored
    // conditions.
    if (!m_loaded || !m_configuration)
        return;
    orvReportUpdateAmountConfiguration(m_amountRows, amountRule());
    QSet<QString> ids;
    for (const auto& row : m_typesModel->rows())
        if (row.selected)
            ids.insert(row.identifier);
    m_configuration->setTransactionTypeIDs(ids);
    // An empty field is no condition.
    m_configuration->setTransactionNote(m_note.isEmpty() ? QString() : m_note);
    m_configuration->setLineItemMemo(m_memo.isEmpty() ? QString() : m_memo);
    m_configuration->setMatchAny(m_matchAny);
    m_configuration->setReconcileStatus(m_reconcileStatus);
}
