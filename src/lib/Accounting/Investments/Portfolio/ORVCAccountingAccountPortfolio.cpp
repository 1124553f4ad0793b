#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

ORVCAccountingAccountPortfolio::ORVCAccountingAccountPortfolio(Token, const AccountRef& account) : m_account(account)
{
}

ORVCAccountingAccountPortfolio::PortfolioRef ORVCAccountingAccountPortfolio::makeWithAccount(const AccountRef& account)
{
    return std::make_shared<ORVCAccountingAccountPortfolio>(Token{}, account);
}

bool ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(orv::Date date, const OptionalDate& start, const OptionalDate& end)
{
    return (!start || !(date < *start)) && (!end || date < *end);
}

QList<ORVCAccountingPortfolioTrade> ORVCAccountingAccountPortfolio::orderedSecurityTradesForAccount(const ORVCAccountingAccountBase& account,
                                                                                                  const SecurityRef& security)
{
    QList<ORVCAccountingPortfolioTrade> trades;
    const auto context = account.managedObjectContext();
    if (!context)
        return trades;
    const QVariant accountValue = orv::variantFromObject(const_cast<ORVCAccountingAccountBase&>(account).shared_from_this());
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    if (security)
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@ AND pSecurityLineItem.pSecurity == %@"),
                                                                 {accountValue, orv::variantFromObject(security)}));
    else
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@ AND pSecurityLineItem != nil"), {accountValue}));
    // The account's order (transaction date, intra-day index, creation time) is applied to the
    // trades' plain values below: sorting the objects through the transaction relationship would
    // read every transaction on its own.
    // The objects each trade reads are fetched in a few queries and held while the trades are
    // taken out, instead of being read one by one as each relationship is followed.
    const auto held = [&](const QString& entity, const QString& format, const QVariantList& arguments) {
        orv::FetchRequest batch(entity);
        if (!format.isEmpty())
            batch.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
        return orvcExecuteFetchRequest(*context, batch).value_or(QList<orv::ManagedObjectRef>{});
    };
    const QList<orv::ManagedObjectRef> heldObjects = held(QStringLiteral("SecurityLineItem"), QStringLiteral("pLineItem.pAccount == %@"), {accountValue})
        + held(QStringLiteral("TransactionType"), {}, {}) + held(QStringLiteral("Security"), {}, {});
    struct Keyed {
        ORVCAccountingPortfolioTrade trade;
        qint64 intraDaySortIndex;
        std::optional<orv::Date> creationTime;
    };
    std::vector<Keyed> keyed;
    // A failed fetch reads as no line items.
    const QList<orv::ManagedObjectRef> lineItems = orvcExecuteFetchRequest(*context, request).value_or(QList<orv::ManagedObjectRef>{});
    // Their transactions, read in batches of rows rather than one by one.
    QList<orv::ManagedObjectRef> heldTransactions;
    QVariantList pending;
    const auto readTransactions = [&] {
        heldTransactions += held(QStringLiteral("Transaction"), QStringLiteral("SELF IN %@"), {QVariant(pending)});
        pending.clear();
    };
    for (const auto& object : lineItems) {
        if (const auto transaction = std::static_pointer_cast<ORVCAccountingLineItem>(object)->transaction())
            pending.append(orv::variantFromObject(transaction));
        if (pending.size() == 2000)
            readTransactions();
    }
    if (!pending.isEmpty())
        readTransactions();
    for (const auto& object : lineItems) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        if (auto trade = ORVCAccountingPortfolioTrade::fromLineItem(lineItem))
            keyed.push_back({std::move(*trade), lineItem->intraDaySortIndex(), lineItem->creationTime()});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.trade.date != b.trade.date)
            return a.trade.date < b.trade.date;
        if (a.intraDaySortIndex != b.intraDaySortIndex)
            return a.intraDaySortIndex < b.intraDaySortIndex;
        return a.creationTime != b.creationTime && (!a.creationTime || (b.creationTime && *a.creationTime < *b.creationTime));
    });
    trades.reserve(qsizetype(keyed.size()));
    for (Keyed& entry : keyed)
        trades.append(std::move(entry.trade));
    return trades;
}

std::shared_ptr<ORVCAccountingContext> ORVCAccountingAccountPortfolio::accountingContext() const
{
    return m_account ? ::accountingContext(*m_account) : nullptr;
}

QString ORVCAccountingAccountPortfolio::debugDescription() const
{
    QString text;
    for (const auto& item : const_cast<ORVCAccountingAccountPortfolio*>(this)->orderedSecurityItems())
        text += item->debugDescription() + QStringLiteral(",\n");
    return text;
}

ORVCAccountingPortfolioSecurityItemRef ORVCAccountingAccountPortfolio::securityItemForSecurity(const SecurityRef& security, bool createIfNeeded)
{
    m_hasItemTable = true;
    const QString id = security ? security->uniqueID() : QString();
    if (auto found = m_securityItems.value(id))
        return found;
    if (!createIfNeeded)
        return nullptr;
    auto item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(security, shared_from_this());
    m_securityItems.insert(id, item);
    return item;
}

void ORVCAccountingAccountPortfolio::processLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto data = lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
    const auto security = data ? data->security() : nullptr;
    if (!security)
        return;
    securityItemForSecurity(security, true)->processLineItem(lineItem);
}

void ORVCAccountingAccountPortfolio::processLineItems(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    for (const auto& lineItem : lineItems)
        processLineItem(lineItem);
}

void ORVCAccountingAccountPortfolio::processTrade(const SecurityRef& security, const QString& securityID, const ORVCAccountingPortfolioTrade& trade)
{
    m_hasItemTable = true;
    auto& item = m_securityItems[securityID];
    if (!item)
        item = ORVCAccountingPortfolioSecurityItem::makeWithSecurity(security, shared_from_this());
    item->processTrade(trade);
}

QList<ORVCAccountingPortfolioSecurityItemRef> ORVCAccountingAccountPortfolio::orderedSecurityItems()
{
    if (!m_hasItemTable) {
        m_hasItemTable = true;
        if (m_account) {
            for (const auto& trade : orderedSecurityTradesForAccount(*m_account, nullptr))
                if (trade.security)
                    securityItemForSecurity(trade.security, true)->processTrade(trade);
        }
    }
    QList<ORVCAccountingPortfolioSecurityItemRef> items = m_securityItems.values();
    const auto sortKey = [](const ORVCAccountingPortfolioSecurityItemRef& item) {
        const auto& security = item->security();
        return std::make_tuple(security ? security->name() : QString(), security ? security->symbol() : QString(), item->securityUniqueID());
    };
    std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return sortKey(a) < sortKey(b); });
    return items;
}

void ORVCAccountingAccountPortfolio::reloadData()
{
    m_securityItems.clear();
    m_hasItemTable = false;
}

orv::Decimal ORVCAccountingAccountPortfolio::accountValueOfHolding(const orv::Decimal& value, const ORVCAccountingPortfolioSecurityItem& item) const
{
    const auto& security = item.security();
    const CurrencyRef from = security ? security->currency() : nullptr;
    const CurrencyRef to = m_account ? m_account->currency() : nullptr;
    if (!from || !to || from == to || value.isZero())
        return value;
    // The document's stored rate unless a handler was given; the exchange-rate model answers 1
    // for a pair it has no rate for.
    ORVFAmount rate;
    if (m_exchangeRateHandler)
        rate = m_exchangeRateHandler(from, to);
    else
        rate = ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *to);
    return value.multiplying(rate.value_or(orv::Decimal(1)), orvcRoundingBehavior(to).get());
}

std::optional<QList<orv::Decimal>> ORVCAccountingAccountPortfolio::portfolioValuesForDates(const QList<orv::Date>& dates, qint64 valueType)
{
    QList<orv::Decimal> totals(dates.size());
    const auto rounding = orvcRoundingBehavior(m_account ? m_account->currency() : nullptr);
    const auto* behavior = rounding.get();
    for (const auto& item : orderedSecurityItems()) {
        const QList<orv::Decimal> values = item->holdingValuesForDates(dates);
        if (values.size() != dates.size())
            return std::nullopt;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const orv::Decimal value = accountValueOfHolding(values[i], *item);
            const bool counts = valueType == AllHoldings || (valueType == LongHoldings && value.sign() > 0)
                || (valueType == ShortHoldings && value.sign() < 0);
            if (counts)
                totals[i] = totals[i].adding(value, behavior);
        }
    }
    return totals;
}

ORVFAmount ORVCAccountingAccountPortfolio::portfolioValueForDate(orv::Date date, qint64 valueType)
{
    const auto values = portfolioValuesForDates({date}, valueType);
    if (!values || values->isEmpty())
        return std::nullopt;
    return values->last();
}
