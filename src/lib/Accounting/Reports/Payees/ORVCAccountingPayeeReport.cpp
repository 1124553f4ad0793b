#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemAmountValidation.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoredValueFetch.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>
#include <vector>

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

using Line = ORVCAccountingPayeeReport::Line;

// Undated line items (none in a sound document) come first.
void sortByDate(QList<Line>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.date < b.date; });
}

// A currency with its rounding, looked up once per grouping.
struct CurrencyRounding {
    std::shared_ptr<ORVCAccountingCurrency> currency;
    std::shared_ptr<const orv::DecimalBehavior> rounding;
};

// The document's stored rate between two currencies, none without one: an amount is never
// converted at a rate of 1 nobody gave (the shared block answers 1 for a pair it does not know).
ORVCAccountingExchangeRateHandler exchangeRateHandler()
{
    return [](const std::shared_ptr<ORVCAccountingCurrency>& from, const std::shared_ptr<ORVCAccountingCurrency>& to,
              const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (!from || !to)
            return std::nullopt;
        if (from->uniqueId() == to->uniqueId())
            return orv::Decimal::one();
        const auto context = accountingContext(*to);
        const auto rates = context ? orvcExchangeRateContextExtension(*context) : nullptr;
        const auto stored = rates ? rates->exchangeRateForSourceCurrency(from->uniqueId(), to->uniqueId()) : nullptr;
        return stored ? stored->exchangeRate() : std::nullopt;
    };
}

// The objects of the ids in order, made as one batch of faults (an id without an object is left
// out).
template <typename Object>
void appendObjectsOfIDs(orv::ManagedObjectContext& context, std::vector<orv::ManagedObjectID>& ids, QList<std::shared_ptr<Object>>& objects)
{
    if (ids.empty())
        return;
    const auto made = context.objectsWithIDs(QList<orv::ManagedObjectID>(ids.cbegin(), ids.cend()));
    objects.reserve(objects.size() + made.size());
    for (const auto& object : made)
        if (auto typed = std::dynamic_pointer_cast<Object>(object))
            objects.append(std::move(typed));
}

} // namespace payeereport

void ORVCAccountingPayeeReportTransactionTitle::addTransactionID(const orv::ManagedObjectID& id,
                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // Told apart by owner, without locking the one held.
    if (m_objectContext.owner_before(context) || context.owner_before(m_objectContext)) {
        makeObjects();
        m_objectContext = context;
    }
    m_transactionIDs.push_back(id);
}

void ORVCAccountingPayeeReportTransactionTitle::addLineItemID(const orv::ManagedObjectID& id,
                                                              const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    // Told apart by owner, without locking the one held.
    if (m_objectContext.owner_before(context) || context.owner_before(m_objectContext)) {
        makeObjects();
        m_objectContext = context;
    }
    m_lineItemIDs.push_back(id);
}

void ORVCAccountingPayeeReportTransactionTitle::makeObjectsFromIDs() const
{
    if (const auto context = m_objectContext.lock()) {
        payeereport::appendObjectsOfIDs(*context, m_transactionIDs, m_transactions);
        payeereport::appendObjectsOfIDs(*context, m_lineItemIDs, m_lineItems);
    }
    m_transactionIDs = {};
    m_lineItemIDs = {};
}

ORVCAccountingPayeeReport::Line ORVCAccountingPayeeReport::lineOfObjects(std::shared_ptr<ORVCAccountingLineItem> lineItem,
                                                                         std::shared_ptr<ORVCAccountingTransaction> transaction,
                                                                         std::shared_ptr<ORVCAccountingAccountBase> account)
{
    Line line;
    if (lineItem) {
        line.lineItemID = lineItem->objectID();
        line.transactionAmount = lineItem->transactionAmount();
        line.exchangeRate = lineItem->exchangeRate();
        line.security = lineItem->securityLineItem() != nullptr;
    }
    if (transaction) {
        line.transactionID = transaction->objectID();
        line.date = transaction->date();
        line.title = transaction->title();
        line.transactionType = transaction->transactionType();
        line.currency = transaction->currency();
    }
    line.lineItem = std::move(lineItem);
    line.transaction = std::move(transaction);
    line.account = std::move(account);
    return line;
}

ORVCAccountingPayeeReport::ORVCAccountingPayeeReport(std::shared_ptr<ORVCAccountingContext> context,
                                                     std::shared_ptr<ORVCAccountingCurrency> reportingCurrency,
                                                     std::optional<AccountList> sourceAccounts, AccountList destinationAccounts,
                                                     TagList tags, bool includeUncategorizedIncome, bool includeUncategorizedExpense)
    : m_context(std::move(context)), m_reportingCurrency(std::move(reportingCurrency)), m_sourceAccounts(std::move(sourceAccounts)),
      m_destinationAccounts(std::move(destinationAccounts)), m_tags(std::move(tags)),
      m_includeUncategorizedIncome(includeUncategorizedIncome), m_includeUncategorizedExpense(includeUncategorizedExpense)
{
}

ORVCAccountingPayeeReport::LineList ORVCAccountingPayeeReport::fetchObjectLines(const std::optional<orv::Date>& startDate,
                                                                                const std::optional<orv::Date>& endDate)
{
    const bool uncategorized = m_includeUncategorizedExpense || m_includeUncategorizedIncome;
    const auto& context = m_context->managedObjectContext();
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
            touching->reserve(transactions.size());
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
    LineList lines;
    lines.reserve(fetched.size());
    for (const auto& object : fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || (touching && !touching->contains(transaction.get())))
            continue;
        auto account = lineItem->account();
        lines.append(lineOfObjects(std::move(lineItem), std::move(transaction), std::move(account)));
    }
    return lines;
}

std::optional<ORVCAccountingPayeeReport::LineList> ORVCAccountingPayeeReport::fetchStoredLines(const std::optional<orv::Date>& startDate,
                                                                                               const std::optional<orv::Date>& endDate)
{
    // Tags are read through the line items' objects.
    if (!m_readsStoredValues || !m_tags.isEmpty())
        return std::nullopt;
    const bool uncategorized = m_includeUncategorizedExpense || m_includeUncategorizedIncome;
    const auto& context = m_context->managedObjectContext();
    // One read of the range's line items of the destination and the source accounts (and those
    // without one) with their transactions' values: a transaction touches a source account when
    // one of its lines read here is a source's. Two reads (the transactions touching a source,
    // then the destinations' line items) each walked the range's line items once.
    // The accounts read, each with its destination account (null for a source only) and whether
    // it is a source: a short table, looked through for every line.
    struct ReadAccount {
        orv::ManagedObjectID id;
        std::shared_ptr<ORVCAccountingAccountBase> destination;
        bool source = false;
        std::shared_ptr<ORVCAccountingCurrency> currency; // the destination's, once the lines are read
    };
    std::vector<ReadAccount> readAccounts;
    const auto readAccount = [&](const orv::ManagedObjectID& id) -> ReadAccount* {
        for (ReadAccount& account : readAccounts)
            if (account.id == id)
                return &account;
        return nullptr;
    };
    QVariantList accounts;
    for (const auto& account : m_destinationAccounts)
        if (account && !readAccount(account->objectID())) {
            readAccounts.push_back({account->objectID(), account, false, nullptr});
            accounts.append(orv::variantFromObject(account));
        }
    if (m_sourceAccounts)
        for (const auto& account : *m_sourceAccounts)
            if (account) {
                if (ReadAccount* known = readAccount(account->objectID())) {
                    known->source = true;
                } else {
                    readAccounts.push_back({account->objectID(), nullptr, true, nullptr});
                    accounts.append(orv::variantFromObject(account));
                }
            }
    QStringList conditions;
    QVariantList arguments;
    payeereport::appendRange(QStringLiteral("pTransaction.pDate"), startDate, endDate, conditions, arguments);
    conditions.append(QStringLiteral("(pTransaction.pAdjustment == nil OR pTransaction.pAdjustment == NO)"));
    if (accounts.isEmpty()) {
        conditions.append(QStringLiteral("pAccount == nil"));
    } else {
        conditions.append(uncategorized ? QStringLiteral("(pAccount IN %@ OR pAccount == nil)") : QStringLiteral("pAccount IN %@"));
        arguments.append(QVariant(accounts));
    }
    orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(conditions.join(QStringLiteral(" AND ")), arguments));
    enum Column {
        LineItemColumn,
        TransactionColumn,
        AccountColumn,
        AmountColumn,
        RateColumn,
        SecurityColumn,
        DateColumn,
        TitleColumn,
        TypeColumn,
        CurrencyColumn
    };
    // Each row is looked at as the store reads it: a source's line gives only its transaction,
    // the others their values; whether their transactions touch a source is known at the end.
    LineList lines;
    std::vector<std::pair<orv::ManagedObjectID, orv::ManagedObjectID>> typeAndCurrency; // of each line
    // The keys of the transactions that touch a source (all of this store's one table: a key
    // names a transaction), as met; sorted at the end.
    std::vector<qint64> touching;
    orv::ManagedObjectID lastTouching;
    const auto idOf = [](const QVariant& value) { return value.isValid() ? value.value<orv::ManagedObjectID>() : orv::ManagedObjectID(); };
    const auto decimalOf = [](const QVariant& value) {
        return value.isValid() ? std::optional(value.value<orv::Decimal>()) : std::nullopt;
    };
    const auto visit = [&](const orv::StoredValueRow& row) {
        const orv::ManagedObjectID transaction = idOf(row.value(TransactionColumn));
        if (transaction.isNull())
            return;
        const orv::ManagedObjectID accountID = idOf(row.value(AccountColumn));
        const ReadAccount* account = accountID.isNull() ? nullptr : readAccount(accountID);
        if (account && account->source && transaction != lastTouching) {
            touching.push_back(transaction.primaryKey());
            lastTouching = transaction;
        }
        if (!accountID.isNull() && (!account || !account->destination))
            return; // a source's line
        const bool sameTransaction = !lines.isEmpty() && lines.constLast().transactionID == transaction;
        Line& line = lines.emplace_back();
        if (account)
            line.account = account->destination;
        line.transactionID = transaction;
        line.lineItemID = idOf(row.value(LineItemColumn));
        line.transactionAmount = decimalOf(row.value(AmountColumn));
        line.exchangeRate = decimalOf(row.value(RateColumn));
        line.security = row.value(SecurityColumn).isValid();
        // A transaction's lines come one after another: its values are read once for them.
        if (sameTransaction) {
            const Line& previous = lines.at(lines.size() - 2);
            line.date = previous.date;
            line.title = previous.title;
            typeAndCurrency.push_back(typeAndCurrency.back());
        } else {
            if (const QVariant date = row.value(DateColumn); date.isValid())
                line.date = date.value<orv::Date>();
            line.title = row.value(TitleColumn).toString();
            typeAndCurrency.emplace_back(idOf(row.value(TypeColumn)), idOf(row.value(CurrencyColumn)));
        }
    };
    const orv::StoredValueFetch fetched = orv::visitStoredValues(
        *context, request,
        {orv::storedValueObjectIDKey, QStringLiteral("pTransaction"), QStringLiteral("pAccount"), QStringLiteral("pTransactionAmount"),
         QStringLiteral("pExchangeRate"), QStringLiteral("pSecurityLineItem"), QStringLiteral("pTransaction.pDate"),
         QStringLiteral("pTransaction.pTitle"), QStringLiteral("pTransaction.pTransactionType"), QStringLiteral("pTransaction.pCurrency")},
        visit);
    if (fetched.status != orv::StoredValueFetch::Status::Answered)
        return std::nullopt;
    // The few transaction types and currencies, each made once; the lines of transactions that
    // touch no source left out.
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingTransactionType>> types;
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingCurrency>> currencies;
    const auto objectOf = [&](auto& known, const orv::ManagedObjectID& id) {
        using Object = typename std::remove_reference_t<decltype(known)>::mapped_type::element_type;
        if (id.isNull())
            return std::shared_ptr<Object>();
        auto found = known.find(id);
        if (found == known.end())
            found = known.insert(id, std::dynamic_pointer_cast<Object>(context->objectWithID(id)));
        return *found;
    };
    if (!std::is_sorted(touching.cbegin(), touching.cend()))
        std::sort(touching.begin(), touching.end());
    qsizetype kept = 0;
    orv::ManagedObjectID lastTransaction;
    bool lastTouches = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (m_sourceAccounts) {
            if (line.transactionID != lastTransaction) {
                lastTransaction = line.transactionID;
                lastTouches = std::binary_search(touching.cbegin(), touching.cend(), lastTransaction.primaryKey());
            }
            if (!lastTouches)
                continue;
        }
        line.transactionType = objectOf(types, typeAndCurrency[size_t(i)].first);
        line.currency = objectOf(currencies, typeAndCurrency[size_t(i)].second);
        if (kept != i)
            lines[kept] = std::move(line);
        ++kept;
    }
    lines.resize(kept);
    // A line item in another currency than the report's converts through its own rate or its
    // siblings' (as their objects read them): those line items and their transactions are made
    // here, as one batch each, rather than each faulted on its own while grouping. The report
    // holds the transactions; the groups still take the lines by id.
    if (m_reportingCurrency) {
        for (ReadAccount& account : readAccounts)
            if (account.destination)
                account.currency = account.destination->currency();
        std::vector<qsizetype> converted;
        QList<orv::ManagedObjectID> lineItemIDs;
        QList<orv::ManagedObjectID> transactionIDs;
        const ORVCAccountingAccountBase* lastAccount = nullptr;
        const ORVCAccountingCurrency* lastAccountCurrency = nullptr;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& line = lines.at(i);
            if (line.account && line.account.get() != lastAccount) {
                lastAccount = line.account.get();
                lastAccountCurrency = nullptr;
                for (const ReadAccount& account : readAccounts)
                    if (account.destination.get() == lastAccount)
                        lastAccountCurrency = account.currency.get();
            }
            const ORVCAccountingCurrency* own = line.account ? lastAccountCurrency : nullptr;
            if (!own)
                own = line.currency.get();
            if (own == m_reportingCurrency.get())
                continue;
            converted.push_back(i);
            lineItemIDs.append(line.lineItemID);
            transactionIDs.append(line.transactionID);
        }
        if (!converted.empty()) {
            const auto lineItems = context->objectsWithIDs(lineItemIDs);
            const auto transactions = context->objectsWithIDs(transactionIDs);
            m_heldObjects += transactions;
            if (lineItems.size() == qsizetype(converted.size()))
                for (size_t i = 0; i < converted.size(); ++i)
                    lines[converted[i]].lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(lineItems.at(qsizetype(i)));
        }
    }
    return lines;
}

ORVCAccountingPayeeReport::LineList ORVCAccountingPayeeReport::fetchLines(const std::optional<orv::Date>& startDate,
                                                                          const std::optional<orv::Date>& endDate,
                                                                          const ShouldCancel& shouldCancel, LineOrder order)
{
    const bool uncategorized = m_includeUncategorizedExpense || m_includeUncategorizedIncome;
    const auto context = m_context ? m_context->managedObjectContext() : nullptr;
    if (!context || (m_destinationAccounts.isEmpty() && !uncategorized))
        return {};
    std::optional<LineList> stored = fetchStoredLines(startDate, endDate);
    LineList fetched = stored ? std::move(*stored) : fetchObjectLines(startDate, endDate);

    // Each destination account's place: its first entry the block lets through (a skipped entry
    // gives its account no place there; an account without a place is left out).
    QHash<const orv::ManagedObject*, qsizetype> ranks;
    for (qsizetype i = 0; i < m_destinationAccounts.size(); ++i) {
        if (shouldCancel && shouldCancel())
            continue;
        if (const auto& account = m_destinationAccounts.at(i); account && !ranks.contains(account.get()))
            ranks.insert(account.get(), i);
    }
    // The lines with a place kept where they are, the others taken out.
    LineList& lines = fetched;
    QList<qsizetype> lineRanks;
    LineList withoutAccount;
    lineRanks.reserve(fetched.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line& line = lines[i];
        if (!line.account) {
            withoutAccount.append(std::move(line));
            continue;
        }
        const auto rank = ranks.constFind(line.account.get());
        if (rank == ranks.cend())
            continue;
        lineRanks.append(*rank);
        if (kept != i)
            lines[kept] = std::move(line);
        ++kept;
    }
    lines.resize(kept);
    if (uncategorized) {
        payeereport::sortByDate(withoutAccount);
        // Their account amounts are the objects': the line items read as values are made here,
        // as one batch.
        QList<orv::ManagedObjectID> unmade;
        for (const Line& line : std::as_const(withoutAccount))
            if (!line.lineItem)
                unmade.append(line.lineItemID);
        if (!unmade.isEmpty()) {
            QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingLineItem>> made;
            for (const auto& object : context->objectsWithIDs(unmade))
                if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                    made.insert(lineItem->objectID(), std::move(lineItem));
            for (Line& line : withoutAccount)
                if (!line.lineItem)
                    line.lineItem = made.value(line.lineItemID);
        }
        for (auto& line : withoutAccount) {
            if (shouldCancel && shouldCancel())
                break;
            const int sign = line.lineItem ? line.lineItem->accountAmount().sign() : 0;
            if ((m_includeUncategorizedExpense && sign > 0) || (m_includeUncategorizedIncome && sign < 0)) {
                lineRanks.append(m_destinationAccounts.size()); // after every account
                lines.append(std::move(line));
            }
        }
    }
    // One stable sort of the lines as fetched gives what sorting each account's lines by date,
    // joining them in the accounts' order, the uncategorized last, and (in date order) sorting the
    // whole by date would give: the same order among lines of one account and date.
    QList<std::optional<orv::Date>> dates;
    dates.reserve(lines.size());
    for (const Line& line : std::as_const(lines))
        dates.append(line.date);
    const std::vector<qsizetype> sorted = lineOrder(dates, lineRanks, order == LineOrder::ByDate);
    if (std::is_sorted(sorted.cbegin(), sorted.cend()))
        return std::move(lines);
    LineList ordered;
    ordered.reserve(lines.size());
    for (const qsizetype index : sorted)
        ordered.append(std::move(lines[index]));
    return ordered;
}

std::vector<qsizetype> ORVCAccountingPayeeReport::lineOrder(const QList<std::optional<orv::Date>>& dates, const QList<qsizetype>& ranks,
                                                            bool dateFirst)
{
    const auto dateBefore = [&](qsizetype a, qsizetype b) {
        const auto& x = dates.at(a);
        const auto& y = dates.at(b);
        return x.has_value() != y.has_value() ? !x.has_value() : x.has_value() && *x < *y;
    };
    const auto before = [&](qsizetype a, qsizetype b) {
        if (!dateFirst && ranks.at(a) != ranks.at(b))
            return ranks.at(a) < ranks.at(b);
        if (dateBefore(a, b))
            return true;
        if (dateBefore(b, a))
            return false;
        return dateFirst && ranks.at(a) < ranks.at(b);
    };
    std::vector<qsizetype> order(size_t(dates.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (std::is_sorted(order.cbegin(), order.cend(), before))
        return order;
    const auto datesInOrder = [&] {
        for (qsizetype i = 1; i < dates.size(); ++i)
            if (dateBefore(i, i - 1))
                return false;
        return true;
    };
    if (dateFirst && datesInOrder()) {
        // As fetched, in date order as a rule: only the lines of one moment still need their
        // ranks' order, which sorting the whole would give them.
        for (qsizetype first = 0; first < dates.size();) {
            qsizetype end = first + 1;
            while (end < dates.size() && !dateBefore(first, end))
                ++end;
            if (end - first > 1)
                std::stable_sort(order.begin() + first, order.begin() + end,
                                 [&](qsizetype a, qsizetype b) { return ranks.at(a) < ranks.at(b); });
            first = end;
        }
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    return order;
}

void ORVCAccountingPayeeReport::loadPayeeDataFromDate(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                      const ShouldCancel& shouldCancel)
{
    m_cachedStartDate = startDate;
    m_cachedEndDate = endDate;
    m_heldObjects.clear();
    // The fetch hands out each line item's transaction, date and account beside it: reading them
    // again through the line items cost as much as the grouping.
    m_cachedLines = fetchLines(startDate, endDate, shouldCancel, LineOrder::ByDate);
    m_cachedLineItems.reset();
    m_loaded = true;
}

const std::optional<ORVCAccountingLineItemList>& ORVCAccountingPayeeReport::cachedLineItems() const
{
    if (!m_loaded || m_cachedLineItems)
        return m_cachedLineItems;
    // The line items read as stored values are made now, as one batch of faults.
    QList<orv::ManagedObjectID> unmade;
    for (const Line& line : m_cachedLines)
        if (!line.lineItem)
            unmade.append(line.lineItemID);
    QHash<orv::ManagedObjectID, std::shared_ptr<ORVCAccountingLineItem>> made;
    if (!unmade.isEmpty() && m_context && m_context->managedObjectContext())
        for (const auto& object : m_context->managedObjectContext()->objectsWithIDs(unmade))
            if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                made.insert(lineItem->objectID(), std::move(lineItem));
    ORVCAccountingLineItemList lineItems;
    lineItems.reserve(m_cachedLines.size());
    for (const Line& line : m_cachedLines)
        if (auto lineItem = line.lineItem ? line.lineItem : made.value(line.lineItemID))
            lineItems.append(std::move(lineItem));
    m_cachedLineItems = std::move(lineItems);
    return m_cachedLineItems;
}

bool ORVCAccountingPayeeReport::cacheCovers(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate) const
{
    return m_loaded && (!m_cachedStartDate || (startDate && !(*startDate < *m_cachedStartDate)))
        && (!m_cachedEndDate || (endDate && !(*m_cachedEndDate < *endDate)));
}

QList<ORVCAccountingPayeeReportTransactionTitleRef>
ORVCAccountingPayeeReport::transactionTitlesFromStartDate(const std::optional<orv::Date>& startDate,
                                                          const std::optional<orv::Date>& endDate, qint64 matchType)
{
    m_transactionTitleLookupDictionary.clear();
    const auto self = shared_from_this();
    if (cacheCovers(startDate, endDate)) {
        // In date order: the period is one run of the cache.
        const auto from = !startDate ? m_cachedLines.cbegin()
                                     : std::find_if(m_cachedLines.cbegin(), m_cachedLines.cend(),
                                                    [&](const Line& line) { return line.date && !(*line.date < *startDate); });
        const auto to = !endDate
            ? m_cachedLines.cend()
            : std::find_if(from, m_cachedLines.cend(), [&](const Line& line) { return line.date && !(*line.date < *endDate); });
        const Line* const first = m_cachedLines.constData();
        return transactionTitlesForLines(std::span<const Line>(first + (from - m_cachedLines.cbegin()), size_t(to - from)), matchType,
                                         m_reportingCurrency, self, m_transactionTitleLookupDictionary);
    }
    // Grouping all fetched line items in one call makes a payee met in several destination
    // accounts one group, created where it is first met.
    const qsizetype held = m_heldObjects.size();
    const LineList lines = fetchLines(startDate, endDate, {}, LineOrder::ByAccount);
    auto groups = transactionTitlesForLines(std::span<const Line>(lines.constData(), size_t(lines.size())), matchType, m_reportingCurrency,
                                            self, m_transactionTitleLookupDictionary);
    m_heldObjects.resize(held);
    return groups;
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup)
{
    LineList lines;
    lines.reserve(lineItems.size());
    for (const auto& lineItem : lineItems)
        if (lineItem) {
            auto transaction = lineItem->transaction();
            auto account = lineItem->account();
            lines.append(lineOfObjects(lineItem, std::move(transaction), std::move(account)));
        }
    return transactionTitlesForLines(std::span<const Line>(lines.constData(), size_t(lines.size())), matchType, currency, payeeReport,
                                     lookup);
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLines(
    std::span<const Line> lines, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup)
{
    QList<ORVCAccountingPayeeReportTransactionTitleRef> created;
    QList<ORVCAccountingPayeeReportTransactionTitleRef> touched;
    QSet<const ORVCAccountingPayeeReportTransactionTitle*> touchedSet;
    QHash<const orv::ManagedObject*, bool> cashByType;
    QHash<QString, ORVCAccountingPayeeMatch> specifiersByTitle;
    QHash<const ORVCAccountingPayeeReportTransactionTitle*, QSet<orv::ManagedObjectID>> transactionsByGroup;
    // The totals of the groups made here, added as their line items are met: the sum the
    // line-item totals make, in the same order, each line item's currency looked up once.
    QHash<const ORVCAccountingPayeeReportTransactionTitle*, std::optional<orv::Decimal>> runningTotals;
    // The accounts' and transactions' currencies with their roundings, each read once.
    QHash<const orv::ManagedObject*, payeereport::CurrencyRounding> accountCurrencies;
    QHash<const orv::ManagedObject*, std::shared_ptr<const orv::DecimalBehavior>> roundings;
    QList<orv::ManagedObjectRef> heldObjects;
    const auto handler = payeereport::exchangeRateHandler();
    const auto reportingRounding = orvcRoundingBehavior(currency);
    const orv::Decimal one = orv::Decimal::one();
    orv::Error failure;
    QSet<const orv::ManagedObject*> reportTags;
    if (payeeReport)
        for (const auto& tag : payeeReport->tags())
            reportTags.insert(tag.get());
    // Lines read as stored values (only the report's own reads make them) name their objects by
    // id, in the report's context.
    const std::shared_ptr<orv::ManagedObjectContext> objectContext =
        payeeReport && payeeReport->context() ? payeeReport->context()->managedObjectContext() : nullptr;
    const auto lineItemOf = [&](const Line& line) {
        if (line.lineItem || !objectContext)
            return line.lineItem;
        return std::dynamic_pointer_cast<ORVCAccountingLineItem>(objectContext->objectWithID(line.lineItemID));
    };
    // What a line's transaction decides (its type, payee and group, and its currency), read once
    // for the lines of one transaction that follow each other, as its lines do in date order.
    struct TransactionFacts {
        orv::ManagedObjectID transaction;
        std::optional<bool> cash;
        bool excluded = false; // by the report's payees
        ORVCAccountingPayeeReportTransactionTitleRef group;
        std::optional<payeereport::CurrencyRounding> currency;
    } facts;
    for (const Line& line : lines) {
        if ((!line.lineItem && line.lineItemID.isNull()) || line.security)
            continue;
        if (line.transactionID.isNull())
            continue;
        const bool asObjects = line.transaction != nullptr;
        if (!asObjects && !objectContext)
            continue;
        if (facts.transaction != line.transactionID) {
            facts = TransactionFacts();
            facts.transaction = line.transactionID;
        }
        if (!facts.cash) {
            const auto& type = line.transactionType;
            // The few types are held while grouping, so that each is read once.
            auto cash = type ? cashByType.find(type.get()) : cashByType.end();
            if (type && cash == cashByType.end()) {
                cash = cashByType.insert(type.get(), type->cashTransactionType());
                heldObjects.append(type);
            }
            facts.cash = type && *cash;
        }
        if (!*facts.cash)
            continue;
        if (!reportTags.isEmpty()) {
            const auto lineItem = lineItemOf(line);
            const auto tags = lineItem ? lineItem->tags() : QList<orv::ManagedObjectRef>();
            if (std::none_of(tags.begin(), tags.end(), [&](const auto& tag) { return reportTags.contains(tag.get()); }))
                continue;
        }
        if (facts.excluded)
            continue;
        const auto addLine = [&](ORVCAccountingPayeeReportTransactionTitle& group) {
            if (asObjects)
                group.addLineItem(line.lineItem);
            else
                group.addLineItemID(line.lineItemID, objectContext);
        };
        const auto addTransaction = [&](ORVCAccountingPayeeReportTransactionTitle& group) {
            if (asObjects)
                group.addTransaction(line.transaction);
            else
                group.addTransactionID(line.transactionID, objectContext);
        };
        ORVCAccountingPayeeReportTransactionTitleRef group = facts.group;
        if (group) {
            // A later line of the transaction just met: its group lists the transaction already.
            addLine(*group);
        } else {
            // Titles repeat: each one's key is made once per call.
            // (A missing title is kept apart from an empty one, which QHash would take for the same key.)
            const QString& title = line.title;
            auto known = title.isNull() ? specifiersByTitle.end() : specifiersByTitle.find(title);
            if (known == specifiersByTitle.end() && !title.isNull())
                known = specifiersByTitle.insert(title, ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(title, matchType));
            const ORVCAccountingPayeeMatch specifier =
                title.isNull() ? ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(title, matchType) : *known;
            if (payeeReport && !payeeReport->includedPayeeSpecifiers().isEmpty()
                && !payeeReport->includedPayeeSpecifiers().contains(specifier)) {
                facts.excluded = true;
                continue;
            }
            group = lookup.value(specifier);
            if (group) {
                // A group's transactions, as a set, made when the call first extends it.
                auto members = transactionsByGroup.find(group.get());
                if (members == transactionsByGroup.end()) {
                    QSet<orv::ManagedObjectID> existing;
                    for (const auto& member : group->transactions())
                        if (member)
                            existing.insert(member->objectID());
                    members = transactionsByGroup.insert(group.get(), existing);
                }
                if (!members->contains(line.transactionID)) {
                    members->insert(line.transactionID);
                    addTransaction(*group);
                }
                addLine(*group);
            } else {
                group = std::make_shared<ORVCAccountingPayeeReportTransactionTitle>();
                addTransaction(*group);
                addLine(*group);
                group->setPayeeSpecifier(specifier);
                group->setPayeeReport(payeeReport);
                group->setCanonicalTitle(title.isNull() ? QCoreApplication::translate("text", "no payee") : title);
                // A specifier without a key (an unknown match type) equals no other: its group stays apart.
                lookup.insert(specifier, group);
                created.append(group);
                runningTotals.insert(group.get(), orv::Decimal());
            }
            facts.group = group;
            if (!touchedSet.contains(group.get())) {
                touchedSet.insert(group.get());
                touched.append(group);
            }
        }
        const auto running = runningTotals.find(group.get());
        if (running == runningTotals.end() || !*running)
            continue; // a group met before this call is summed whole below; a failed total stays none
        // The line item's account amount, as the line item works it out: it carries no security
        // data (security line items are left out above), so its transaction amount at its rate,
        // rounded by its account's currency (the transaction's when the account has none).
        payeereport::CurrencyRounding own;
        if (const auto& account = line.account) {
            auto known = accountCurrencies.find(account.get());
            if (known == accountCurrencies.end()) {
                payeereport::CurrencyRounding found;
                found.currency = account->currency();
                if (found.currency)
                    found.rounding = orvcRoundingBehavior(found.currency);
                heldObjects.append(account);
                known = accountCurrencies.insert(account.get(), found);
            }
            own = *known;
        }
        if (!own.currency) {
            if (!facts.currency) {
                payeereport::CurrencyRounding found;
                found.currency = line.currency;
                if (found.currency) {
                    auto known = roundings.find(found.currency.get());
                    if (known == roundings.end()) {
                        heldObjects.append(found.currency);
                        known = roundings.insert(found.currency.get(), orvcRoundingBehavior(found.currency));
                    }
                    found.rounding = *known;
                }
                facts.currency = std::move(found);
            }
            own = *facts.currency;
        }
        orv::Decimal amount = line.transactionAmount.value_or(orv::Decimal());
        // Without a rate of its own the rate is one, and the product the amount itself (as with a
        // rate of one: results are kept without trailing zeros, so the product is the amount).
        if (const std::optional<orv::Decimal>& rate = line.exchangeRate; rate && *rate != one)
            amount = amount.multiplying(*rate, nullptr, &failure);
        amount = orvcRoundedByCurrency(amount, own.rounding.get());
        if (amount.isZero())
            continue;
        if (currency && own.currency != currency) {
            const auto lineItem = lineItemOf(line);
            std::optional<orv::Decimal> factor = lineItem ? lineItem->accountAmountExchangeRateForCurrency(currency) : std::nullopt;
            if (!factor && handler)
                factor = handler(own.currency, currency, line.date);
            if (!factor) {
                running->reset(); // never added unconverted
                continue;
            }
            amount = orvcRoundedByCurrency(amount.multiplying(*factor, nullptr, &failure), reportingRounding.get());
        }
        *running = running->value().adding(amount, nullptr, &failure);
    }
    for (const auto& group : touched) {
        if (const auto running = runningTotals.constFind(group.get()); running != runningTotals.cend())
            group->setAmount(*running);
        else
            group->setAmount(totalForLineItems(group->lineItems(), currency, ORVCAccountingSumAll, handler));
    }
    return created;
}

QList<ORVCAccountingPayeeReportTransactionTitleRef>
ORVCAccountingPayeeReport::transactionTitlesForLineItems(const ORVCAccountingLineItemList& lineItems, qint64 matchType,
                                                         const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    ORVCAccountingPayeeGroupLookup lookup;
    return transactionTitlesForLineItems(lineItems, matchType, currency, nullptr, lookup);
}
