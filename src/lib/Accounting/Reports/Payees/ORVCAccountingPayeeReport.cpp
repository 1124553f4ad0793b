#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace payeereport {

void appendRange(const QString& dateKeyPath, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                 QStringList& conditions, QVariantList& arguments)
{
    if (start) {
        conditions.append(dateKeyPath + QStringLiteral(" >= %@"));
        arguments.append(QVariant::fromValue(*start));
    }
    if (end) {
        conditions.append(dateKeyPath + QStringLiteral(" < %@"));
        arguments.append(QVariant::fromValue(*end));
    }
}

struct DatedLineItem {
    std::optional<orv::Date> date;
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
};

// Undated line items (none in a sound document) come first.
void sortByDate(QList<DatedLineItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const DatedLineItem& a, const DatedLineItem& b) { return a.date < b.date; });
}

// Appends the items' line items, and their dates when asked.
void appendDated(QList<DatedLineItem>&& items, ORVCAccountingLineItemList& lineItems, QList<std::optional<orv::Date>>* dates)
{
    lineItems.reserve(lineItems.size() + items.size());
    if (dates)
        dates->reserve(dates->size() + items.size());
    for (auto& item : items) {
        if (dates)
            dates->append(item.date);
        lineItems.append(std::move(item.lineItem));
    }
}

// The rate between two currencies through the shared exchange-rate block.
ORVCAccountingExchangeRateHandler exchangeRateHandler()
{
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (!from || !to)
            return std::nullopt;
        return ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *to);
    };
}

} // namespace payeereport

ORVCAccountingPayeeReport::ORVCAccountingPayeeReport(std::shared_ptr<ORVCAccountingContext> context,
                                                     std::shared_ptr<ORVCAccountingCurrency> reportingCurrency,
                                                     std::optional<AccountList> sourceAccounts, AccountList destinationAccounts,
                                                     TagList tags, bool includeUncategorizedIncome, bool includeUncategorizedExpense)
    : m_context(std::move(context))
    , m_reportingCurrency(std::move(reportingCurrency))
    , m_sourceAccounts(std::move(sourceAccounts))
    , m_destinationAccounts(std::move(destinationAccounts))
    , m_tags(std::move(tags))
    , m_includeUncategorizedIncome(includeUncategorizedIncome)
    , m_includeUncategorizedExpense(includeUncategorizedExpense)
{
}

ORVCAccountingLineItemList ORVCAccountingPayeeReport::fetchLineItems(const std::optional<orv::Date>& startDate,
                                                                     const std::optional<orv::Date>& endDate,
                                                                     const ShouldCancel& shouldCancel,
                                                                     QList<std::optional<orv::Date>>* dates)
{
    const bool uncategorized = m_includeUncategorizedExpense || m_includeUncategorizedIncome;
    const auto context = m_context ? m_context->managedObjectContext() : nullptr;
    if (!context || (m_destinationAccounts.isEmpty() && !uncategorized))
        return {};
    // One read of the range's transactions that touch a source account and one of the line items
    // of every destination account (and those without one), whatever the number of accounts: a
    // read per account, with each line item's transaction and siblings faulted one by one, took a
    // minute over a large document.
    // The transactions are held by the report, so that the line items find them loaded later
    // instead of faulting each again.
    std::optional<QSet<const orv::ManagedObject*>> touching;
    {
        QStringList conditions;
        QVariantList arguments;
        payeereport::appendRange(QStringLiteral("pDate"), startDate, endDate, conditions, arguments);
        if (m_sourceAccounts) {
            QVariantList sources;
            for (const auto& source : *m_sourceAccounts)
                if (source)
                    sources.append(orv::variantFromObject(source));
            conditions.append(QStringLiteral("ANY lineItems.pAccount IN %@"));
            arguments.append(QVariant(sources));
        }
        orv::FetchRequest request(ORVCAccountingTransaction::EntityName);
        if (!conditions.isEmpty())
            request.setPredicate(orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
        const auto transactions = context->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());
        if (m_sourceAccounts) {
            touching.emplace();
            for (const auto& transaction : transactions)
                touching->insert(transaction.get());
        }
        m_heldObjects += transactions;
    }

    QVariantList destinations;
    for (const auto& account : m_destinationAccounts)
        if (account)
            destinations.append(orv::variantFromObject(account));
    QStringList conditions;
    QVariantList arguments;
    payeereport::appendRange(QStringLiteral("pTransaction.pDate"), startDate, endDate, conditions, arguments);
    conditions.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    if (destinations.isEmpty()) {
        conditions.append(QStringLiteral("pAccount == nil"));
    } else {
        conditions.append(uncategorized ? QStringLiteral("(pAccount IN %@ OR pAccount == nil)") : QStringLiteral("pAccount IN %@"));
        arguments.append(QVariant(destinations));
    }
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    const auto fetched = context->executeFetchRequest(request).value_or(QList<orv::ManagedObjectRef>());

    // By account, each in date order (the register's order within a day is not needed here).
    QHash<const orv::ManagedObject*, QList<payeereport::DatedLineItem>> byAccount;
    QList<payeereport::DatedLineItem> withoutAccount;
    for (const auto& object : fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || (touching && !touching->contains(transaction.get())))
            continue;
        const auto account = lineItem->account();
        payeereport::DatedLineItem dated{transaction->date(), std::move(lineItem)};
        if (account)
            byAccount[account.get()].append(std::move(dated));
        else
            withoutAccount.append(std::move(dated));
    }
    ORVCAccountingLineItemList lineItems;
    for (const auto& account : m_destinationAccounts) {
        if (shouldCancel && shouldCancel())
            continue;
        if (!account)
            continue;
        auto items = byAccount.value(account.get());
        payeereport::sortByDate(items);
        payeereport::appendDated(std::move(items), lineItems, dates);
    }
    if (!uncategorized)
        return lineItems;
    payeereport::sortByDate(withoutAccount);
    QList<payeereport::DatedLineItem> taken;
    for (auto& item : withoutAccount) {
        if (shouldCancel && shouldCancel())
            break;
        const int sign = item.lineItem->accountAmount().sign();
        if ((m_includeUncategorizedExpense && sign > 0) || (m_includeUncategorizedIncome && sign < 0))
            taken.append(std::move(item));
    }
    payeereport::appendDated(std::move(taken), lineItems, dates);
    return lineItems;
}

void ORVCAccountingPayeeReport::loadPayeeDataFromDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                      const ShouldCancel& shouldCancel)
{
    m_cachedStartDate = startDate;
    m_cachedEndDate = endDate;
    m_heldObjects.clear();
    // The fetch hands out each line item's transaction date beside it: reading the dates again
    // through the transactions cost as much as the grouping.
    QList<std::optional<orv::Date>> dates;
    ORVCAccountingLineItemList fetched = fetchLineItems(startDate, endDate, shouldCancel, &dates);
    QList<payeereport::DatedLineItem> dated;
    dated.reserve(fetched.size());
    for (qsizetype index = 0; index < fetched.size(); ++index)
        dated.append({dates.at(index), std::move(fetched[index])});
    payeereport::sortByDate(dated);
    m_cachedDates.clear();
    ORVCAccountingLineItemList lineItems;
    payeereport::appendDated(std::move(dated), lineItems, &m_cachedDates);
    m_cachedLineItems = std::move(lineItems);
}

bool ORVCAccountingPayeeReport::cacheCovers(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate) const
{
    return m_cachedLineItems && (!m_cachedStartDate || (startDate && !(*startDate < *m_cachedStartDate)))
        && (!m_cachedEndDate || (endDate && !(*m_cachedEndDate < *endDate)));
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesFromStartDate(
    const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, qint64 matchType)
{
    m_transactionTitleLookupDictionary.clear();
    const auto self = shared_from_this();
    if (cacheCovers(startDate, endDate)) {
        ORVCAccountingLineItemList kept;
        for (qsizetype index = 0; index < m_cachedLineItems->size(); ++index) {
            const auto& date = m_cachedDates.at(index);
            if (endDate && date && !(*date < *endDate))
                break;
            if (!startDate || (date && !(*date < *startDate)))
                kept.append(m_cachedLineItems->at(index));
        }
        return transactionTitlesForLineItems(kept, matchType, m_reportingCurrency, self, m_transactionTitleLookupDictionary);
    }
    // Grouping all fetched line items in one call makes a payee met in several destination
    // accounts one group, created where it is first met.
    const qsizetype held = m_heldObjects.size();
    auto groups = transactionTitlesForLineItems(fetchLineItems(startDate, endDate, {}), matchType, m_reportingCurrency, self,
                                                m_transactionTitleLookupDictionary);
    m_heldObjects.resize(held);
    return groups;
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup)
{
    QList<ORVCAccountingPayeeReportTransactionTitleRef> created;
    QList<ORVCAccountingPayeeReportTransactionTitleRef> touched;
    QSet<const ORVCAccountingPayeeReportTransactionTitle*> touchedSet;
    QHash<const orv::ManagedObject*, bool> cashByType;
    QHash<QString, ORVCAccountingPayeeSpecifier> specifiersByTitle;
    QHash<const ORVCAccountingPayeeReportTransactionTitle*, QSet<const ORVCAccountingTransaction*>> transactionsByGroup;
    QList<orv::ManagedObjectRef> heldObjects;
    QSet<const orv::ManagedObject*> reportTags;
    if (payeeReport)
        for (const auto& tag : payeeReport->tags())
            reportTags.insert(tag.get());
    for (const auto& lineItem : lineItems) {
        if (!lineItem || lineItem->securityLineItem())
            continue;
        const auto transaction = lineItem->transaction();
        const auto type = transaction ? transaction->transactionType() : nullptr;
        if (!type)
            continue;
        // The few types are held while grouping, so that each is read once.
        auto cash = cashByType.find(type.get());
        if (cash == cashByType.end()) {
            cash = cashByType.insert(type.get(), type->cashTransactionType());
            heldObjects.append(type);
        }
        if (!*cash)
            continue;
        if (!reportTags.isEmpty()) {
            const auto tags = lineItem->tags();
            if (std::none_of(tags.begin(), tags.end(), [&](const auto& tag) { return reportTags.contains(tag.get()); }))
                continue;
        }
        // Titles repeat: each one's key is made once per call.
        // (A missing title is kept apart from an empty one, which QHash would take for the same key.)
        const QString title = transaction->title();
        auto known = title.isNull() ? specifiersByTitle.end() : specifiersByTitle.find(title);
        if (known == specifiersByTitle.end() && !title.isNull())
            known = specifiersByTitle.insert(title, ORVCAccountingPayeeSpecifier::payeeSpecifierForTransactionTitle(title, matchType));
        const ORVCAccountingPayeeSpecifier specifier =
            title.isNull() ? ORVCAccountingPayeeSpecifier::payeeSpecifierForTransactionTitle(title, matchType) : *known;
        if (payeeReport && !payeeReport->includedPayeeSpecifiers().isEmpty()
            && !payeeReport->includedPayeeSpecifiers().contains(specifier))
            continue;
        ORVCAccountingPayeeReportTransactionTitleRef group = lookup.value(specifier);
        if (group) {
            // A group's transactions, as a set, made when the call first extends it.
            auto members = transactionsByGroup.find(group.get());
            if (members == transactionsByGroup.end()) {
                QSet<const ORVCAccountingTransaction*> existing;
                for (const auto& member : group->transactions())
                    existing.insert(member.get());
                members = transactionsByGroup.insert(group.get(), existing);
            }
            if (!members->contains(transaction.get())) {
                members->insert(transaction.get());
                group->addTransaction(transaction);
            }
            group->addLineItem(lineItem);
        } else {
            group = std::make_shared<ORVCAccountingPayeeReportTransactionTitle>();
            group->addTransaction(transaction);
            group->addLineItem(lineItem);
            group->setPayeeSpecifier(specifier);
            group->setPayeeReport(payeeReport);
            group->setCanonicalTitle(transaction->title().isNull() ? QCoreApplication::translate("text", "no payee") : transaction->title());
            // A specifier without a key (an unknown match type) equals no other: its group stays apart.
            lookup.insert(specifier, group);
            created.append(group);
        }
        if (!touchedSet.contains(group.get())) {
            touchedSet.insert(group.get());
            touched.append(group);
        }
    }
    // The accounts' currencies are held while the totals are made, so that each is read once.
    QSet<const orv::ManagedObject*> accountsSeen;
    for (const auto& group : touched)
        for (const auto& lineItem : group->lineItems())
            if (const auto account = lineItem->account(); account && !accountsSeen.contains(account.get())) {
                accountsSeen.insert(account.get());
                heldObjects.append(account);
                if (const auto currency = account->currency())
                    heldObjects.append(currency);
            }
    const auto handler = payeereport::exchangeRateHandler();
    for (const auto& group : touched)
        group->setAmount(totalForLineItems(group->lineItems(), currency, ORVCAccountingSumAll, handler));
    return created;
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    ORVCAccountingPayeeGroupLookup lookup;
    return transactionTitlesForLineItems(lineItems, matchType, currency, nullptr, lookup);
}
