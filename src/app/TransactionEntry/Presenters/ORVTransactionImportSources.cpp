/*
 * Builds display rows from a line item's imported sources and keeps them up to date. Setting a
 * line item reads its rows at once and subscribes to the change notices of the accounting context
 * it belongs to. Each notice reads the rows again, and the handler runs only if the new list
 * differs from the stored one.
 */
#include "TransactionEntry/Presenters/ORVTransactionImportSources.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QHash>
#include <QLocale>

ORVTransactionImportSources::ORVTransactionImportSources() = default;

ORVTransactionImportSources::~ORVTransactionImportSources()
{
    // The registered callback captures this, so the registration has to end before the members are
    // destroyed.
    stopObserving();
}

QString ORVTransactionImportSources::displayNameForSourceType(const QString& sourceType)
{
    static const QHash<QString, QString> names{
        {kORVCAccountingLineItemSourceYodlee, QStringLiteral("DA")},
        {kORVCAccountingLineItemSourceQIF, QStringLiteral("QIF")},
        {kORVCAccountingLineItemSourceOFX, QStringLiteral("OFX")},
        {kORVCAccountingLineItemSourceTabular, QStringLiteral("CSV")},
        {kORVCAccountingLineItemSourceOFXPayment, QStringLiteral("Bill Pay")},
    };
    return names.value(sourceType, sourceType);
}

void ORVTransactionImportSources::stopObserving()
{
    if (m_contextToken.isValid())
        orv::NotificationCenter::defaultCenter().removeObserver(m_contextToken);
    // Cleared so that a repeated call, such as the destructor's after the line item was set to
    // null, removes nothing twice.
    m_contextToken = {};
}

void ORVTransactionImportSources::setPrimaryAccountLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    if (lineItem == m_lineItem)
        return;
    // Runs before a new token is stored, since overwriting the old one would leave its
    // registration with no way to remove it.
    stopObserving();
    m_lineItem = lineItem;
    // The handler is not called here: whoever sets the line item reads rows() afterwards.
    m_rows = readRows();
    const auto managedObjectContext = lineItem ? lineItem->managedObjectContext() : nullptr;
    const auto context =
        managedObjectContext ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*managedObjectContext) : nullptr;
    // The store announces a new source on the source's side only: the list is read again on
    // every change of the context.
    if (context)
        m_contextToken = orv::NotificationCenter::defaultCenter().addObserver(
            ORVCAccountingContextDidChangeNotification, context.get(), [this](const orv::Notification&) { contextDidChange(); }, this);
}

void ORVTransactionImportSources::contextDidChange()
{
    QList<ORVTransactionImportSourceRow> rows = readRows();
    if (rows == m_rows)
        return;
    // Stored before the handler runs, so a handler that calls rows() gets the new list.
    m_rows = std::move(rows);
    if (m_changeHandler)
        m_changeHandler();
}

QList<ORVTransactionImportSourceRow> ORVTransactionImportSources::readRows() const
{
    // A line item deleted while observed gives an empty list, which contextDidChange reports like
    // any other difference.
    if (!m_lineItem || m_lineItem->isDeleted())
        return {};
    const auto account = m_lineItem->account();
    const auto currency = account ? account->currency() : nullptr;
    const auto info = currency ? currency->currencyInfo() : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    QList<ORVTransactionImportSourceRow> rows;
    for (const auto& source : m_lineItem->importedLineItemSources()) {
        ORVTransactionImportSourceRow row;
        row.displayName = displayNameForSourceType(source->sourceType());
        row.details = source->details();
        // A source without an amount keeps an empty text. Without a currency formatter the locale
        // writes two decimals, so 12.5 becomes "12.50" where the decimal sign is a point.
        if (const auto amount = source->amount())
            row.amountText = formatter ? formatter->stringFromNumber(*amount) : QLocale().toString(amount->toDouble(), 'f', 2);
        rows.append(row);
    }
    return rows;
}
