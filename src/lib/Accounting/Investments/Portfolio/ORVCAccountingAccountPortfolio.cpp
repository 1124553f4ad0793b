#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingPortfolioTradeReads.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityTradeFields.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

// ---- The reads of the account's trades ----

namespace {

// A trade with the line item's keys of the account's order.
struct KeyedTrade {
    ORVCAccountingPortfolioTrade trade;
    qint64 intraDaySortIndex = 0;
    std::optional<orv::Date> creationTime;
};

// The account's order: transaction date, intra-day index, creation time (none first). The trades'
// places are sorted rather than the trades, which are large to move.
QList<ORVCAccountingPortfolioTrade> inAccountOrder(std::vector<KeyedTrade>& keyed)
{
    std::vector<quint32> order(keyed.size());
    std::iota(order.begin(), order.end(), quint32(0));
    std::stable_sort(order.begin(), order.end(), [&keyed](quint32 left, quint32 right) {
        const KeyedTrade& a = keyed[left];
        const KeyedTrade& b = keyed[right];
        if (a.trade.date != b.trade.date)
            return a.trade.date < b.trade.date;
        if (a.intraDaySortIndex != b.intraDaySortIndex)
            return a.intraDaySortIndex < b.intraDaySortIndex;
        return a.creationTime != b.creationTime && (!a.creationTime || (b.creationTime && *a.creationTime < *b.creationTime));
    });
    QList<ORVCAccountingPortfolioTrade> trades;
    trades.reserve(qsizetype(keyed.size()));
    for (const quint32 at : order)
        trades.append(std::move(keyed[at].trade));
    return trades;
}

// The predicate of the account's line items that carry the security (any security when null).
orv::Predicate tradeLineItemsPredicate(const QVariant& account, const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    if (security)
        return *orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@ AND pSecurityLineItem.pSecurity == %@"),
                                                    {account, orv::variantFromObject(security)});
    return *orv::Predicate::predicateWithFormat(QStringLiteral("pAccount == %@ AND pSecurityLineItem != nil"), {account});
}

// One line item of the stored read, with its security line item's values.
struct StoredTradeLine {
    orv::ManagedObjectID lineItem;
    orv::ManagedObjectID transaction;
    orv::ManagedObjectID transactionType;
    orv::ManagedObjectID securityLineItem;
    orv::ManagedObjectID security;
    QString uniqueID;
    qint64 intraDaySortIndex = 0;
    std::optional<orv::Date> creationTime;
    std::optional<orv::Date> date;
    ORVCAccountingSecurityStoredFields fields;
};

orv::ManagedObjectID storedTradeID(const QVariant& value)
{
    return value.isValid() ? value.value<orv::ManagedObjectID>() : orv::ManagedObjectID();
}

ORVFAmount storedTradeAmount(const QVariant& value)
{
    return value.isValid() ? ORVFAmount(value.value<orv::Decimal>()) : std::nullopt;
}

qint64 storedTradeInteger(const QVariant& value)
{
    return value.isValid() ? value.toLongLong() : 0;
}

// The line items and their security line items in one read (the store joins them), rather than
// a second read of the security line items matched up by id.
std::optional<std::vector<StoredTradeLine>> readStoredTradeLines(orv::ManagedObjectContext& context, const orv::Predicate& predicate)
{
    std::vector<StoredTradeLine> lines;
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(predicate);
    const orv::StoredValueFetch fetched = orv::visitStoredValues(
        context, request,
        {orv::storedValueObjectIDKey, QStringLiteral("pTransaction"), QStringLiteral("pTransaction.pTransactionType"),
         QStringLiteral("pSecurityLineItem"), QStringLiteral("pUniqueID"), QStringLiteral("pIntraDaySortIndex"),
         QStringLiteral("pCreationTime"), QStringLiteral("pTransaction.pDate"), QStringLiteral("pSecurityLineItem.pSecurity"),
         QStringLiteral("pSecurityLineItem.pShares"), QStringLiteral("pSecurityLineItem.pAmount"),
         QStringLiteral("pSecurityLineItem.pIncome"), QStringLiteral("pSecurityLineItem.pDistributionType"),
         QStringLiteral("pSecurityLineItem.pCostBasisMethod"), QStringLiteral("pSecurityLineItem.pPricePerShare")},
        [&](const orv::StoredValueRow& row) {
            StoredTradeLine& line = lines.emplace_back();
            line.lineItem = storedTradeID(row.value(0));
            line.transaction = storedTradeID(row.value(1));
            line.transactionType = storedTradeID(row.value(2));
            line.securityLineItem = storedTradeID(row.value(3));
            line.uniqueID = row.value(4).toString();
            line.intraDaySortIndex = storedTradeInteger(row.value(5));
            if (const QVariant time = row.value(6); time.isValid())
                line.creationTime = time.value<orv::Date>();
            if (const QVariant date = row.value(7); date.isValid())
                line.date = date.value<orv::Date>();
            line.security = storedTradeID(row.value(8));
            line.fields.shares = storedTradeAmount(row.value(9));
            line.fields.amount = storedTradeAmount(row.value(10));
            line.fields.income = storedTradeAmount(row.value(11));
            line.fields.distributionType = storedTradeInteger(row.value(12));
            line.fields.costBasisMethod = storedTradeInteger(row.value(13));
            line.fields.pricePerShare = storedTradeAmount(row.value(14));
        });
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    return lines;
}

} // namespace

QList<ORVCAccountingPortfolioTrade> orvcSecurityTradesFromObjects(const ORVCAccountingAccountBase& account,
                                                                  const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return {};
    const QVariant accountValue = orv::variantFromObject(const_cast<ORVCAccountingAccountBase&>(account).shared_from_this());
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(tradeLineItemsPredicate(accountValue, security));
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
    const QList<orv::ManagedObjectRef> heldObjects =
        held(QStringLiteral("SecurityLineItem"), QStringLiteral("pLineItem.pAccount == %@"), {accountValue})
        + held(QStringLiteral("TransactionType"), {}, {}) + held(QStringLiteral("Security"), {}, {});
    std::vector<KeyedTrade> keyed;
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
    return inAccountOrder(keyed);
}

std::optional<QList<ORVCAccountingPortfolioTrade>>
orvcSecurityTradesFromStoredValues(const ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingSecurity>& security)
{
    const auto context = account.managedObjectContext();
    if (!context)
        return std::nullopt;
    const QVariant accountValue = orv::variantFromObject(const_cast<ORVCAccountingAccountBase&>(account).shared_from_this());
    const auto lines = readStoredTradeLines(*context, tradeLineItemsPredicate(accountValue, security));
    if (!lines)
        return std::nullopt;
    // The few transaction types and securities, as objects held while the trades are taken out.
    QHash<orv::ManagedObjectID, qint64> baseTypes;
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingSecurity>> securities;
    for (const auto& object :
         orvcExecuteFetchRequest(*context, orv::FetchRequest(QStringLiteral("TransactionType"))).value_or(QList<orv::ManagedObjectRef>{}))
        if (const auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(object))
            baseTypes.insert(type->objectID(), type->baseType());
    for (const auto& object :
         orvcExecuteFetchRequest(*context, orv::FetchRequest(ORVCAccountingSecurity::EntityName)).value_or(QList<orv::ManagedObjectRef>{}))
        if (const auto found = std::dynamic_pointer_cast<ORVCAccountingSecurity>(object))
            securities.insert(found->objectID(), found);

    std::vector<KeyedTrade> keyed;
    keyed.reserve(lines->size());
    QList<orv::ManagedObjectID> madeFromValues;
    QList<orv::ManagedObjectID> madeFromObjects;
    for (const StoredTradeLine& line : *lines) {
        if (line.transaction.isNull())
            continue; // no trade without a transaction
        const bool hasItem = !line.securityLineItem.isNull();
        const qint64 baseType = baseTypes.value(line.transactionType, 0);
        const ORVCAccountingSecurityEffectiveFields fields =
            hasItem ? orvcSecurityEffectiveFields(baseType, line.fields) : ORVCAccountingSecurityEffectiveFields();
        // Chosen lots are read through the lot records' objects.
        if (!hasItem || fields.costBasisMethod == 3) {
            madeFromObjects.append(line.lineItem);
            continue;
        }
        KeyedTrade& entry = keyed.emplace_back();
        entry.intraDaySortIndex = line.intraDaySortIndex;
        entry.creationTime = line.creationTime;
        ORVCAccountingPortfolioTrade& trade = entry.trade;
        trade.date = line.date.value_or(orv::Date());
        trade.baseType = baseType;
        trade.takeEffectiveFields(fields);
        trade.lineItemKey = line.uniqueID;
        trade.security = securities.value(line.security);
        madeFromValues.append(line.lineItem);
    }
    // Every trade's line item as a fault, all tied to one batch: the engine only hands them on.
    const QList<orv::ManagedObjectRef> faults = context->objectsWithIDs(madeFromValues);
    for (size_t i = 0; i < keyed.size() && qsizetype(i) < faults.size(); ++i)
        keyed[i].trade.lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(faults.at(qsizetype(i)));
    for (const auto& object : context->objectsWithIDs(madeFromObjects)) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        if (auto trade = ORVCAccountingPortfolioTrade::fromLineItem(lineItem))
            keyed.push_back({std::move(*trade), lineItem->intraDaySortIndex(), lineItem->creationTime()});
    }
    return inAccountOrder(keyed);
}

// ---- The portfolio ----

ORVCAccountingAccountPortfolio::ORVCAccountingAccountPortfolio(Token, const AccountRef& account) : m_account(account) {}

ORVCAccountingAccountPortfolio::PortfolioRef ORVCAccountingAccountPortfolio::makeWithAccount(const AccountRef& account)
{
    return std::make_shared<ORVCAccountingAccountPortfolio>(Token{}, account);
}

bool ORVCAccountingAccountPortfolio::dateOccurrsBetweenStartDate(orv::Date date, const OptionalDate& start, const OptionalDate& end)
{
    return (!start || !(date < *start)) && (!end || date < *end);
}

QList<ORVCAccountingPortfolioTrade>
ORVCAccountingAccountPortfolio::orderedSecurityTradesForAccount(const ORVCAccountingAccountBase& account, const SecurityRef& security)
{
    if (auto stored = orvcSecurityTradesFromStoredValues(account, security))
        return std::move(*stored);
    return orvcSecurityTradesFromObjects(account, security);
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

ORVCAccountingPortfolioSecurityItemRef ORVCAccountingAccountPortfolio::securityItemForSecurity(const SecurityRef& security,
                                                                                               bool createIfNeeded)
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

void ORVCAccountingAccountPortfolio::processTrade(const SecurityRef& security, const QString& securityID,
                                                  const ORVCAccountingPortfolioTrade& trade)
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
        return std::make_tuple(security ? security->name() : QString(), security ? security->symbol() : QString(),
                               item->securityUniqueID());
    };
    std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return sortKey(a) < sortKey(b); });
    return items;
}

void ORVCAccountingAccountPortfolio::reloadData()
{
    m_securityItems.clear();
    m_hasItemTable = false;
}

orv::Decimal ORVCAccountingAccountPortfolio::accountRateOfHolding(const ORVCAccountingPortfolioSecurityItem& item) const
{
    return knownAccountRateOfHolding(item).value_or(orv::Decimal(1));
}

std::optional<orv::Decimal> ORVCAccountingAccountPortfolio::knownAccountRateOfHolding(const ORVCAccountingPortfolioSecurityItem& item) const
{
    const auto& security = item.security();
    const CurrencyRef from = security ? security->currency() : nullptr;
    const CurrencyRef to = m_account ? m_account->currency() : nullptr;
    if (!from || !to || from == to)
        return orv::Decimal(1);
    // The document's stored rate unless a handler was given; the exchange-rate model answers 1
    // for a pair it has no rate for.
    if (m_exchangeRateHandler)
        return m_exchangeRateHandler(from, to);
    return ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *to);
}

orv::Decimal ORVCAccountingAccountPortfolio::accountValueOfHolding(const orv::Decimal& value,
                                                                   const ORVCAccountingPortfolioSecurityItem& item) const
{
    const auto& security = item.security();
    const CurrencyRef from = security ? security->currency() : nullptr;
    const CurrencyRef to = m_account ? m_account->currency() : nullptr;
    if (!from || !to || from == to || value.isZero())
        return value;
    return value.multiplying(accountRateOfHolding(item), orvcRoundingBehavior(to).get());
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
        const bool convertible = knownAccountRateOfHolding(*item).has_value();
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!convertible && !values[i].isZero())
                return std::nullopt;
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
