#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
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

ORVCAccountingPayeeReport::LineList ORVCAccountingPayeeReport::fetchLines(const std::optional<orv::Date>& startDate,
                                                                          const std::optional<orv::Date>& endDate,
                                                                          const ShouldCancel& shouldCancel, LineOrder order)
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

    // Each destination account's place: its first entry the block lets through (a skipped entry
    // gives its account no place there; an account without a place is left out).
    QHash<const orv::ManagedObject*, qsizetype> ranks;
    for (qsizetype i = 0; i < m_destinationAccounts.size(); ++i) {
        if (shouldCancel && shouldCancel())
            continue;
        if (const auto& account = m_destinationAccounts.at(i); account && !ranks.contains(account.get()))
            ranks.insert(account.get(), i);
    }
    // Each line item's transaction, date and account are read here once and travel with it.
    LineList lines;
    QList<qsizetype> lineRanks;
    LineList withoutAccount;
    lines.reserve(fetched.size());
    lineRanks.reserve(fetched.size());
    for (const auto& object : fetched) {
        auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        auto transaction = lineItem ? lineItem->transaction() : nullptr;
        if (!transaction || (touching && !touching->contains(transaction.get())))
            continue;
        auto account = lineItem->account();
        const auto date = transaction->date();
        if (!account) {
            withoutAccount.append(Line{std::move(lineItem), std::move(transaction), nullptr, date});
            continue;
        }
        const auto rank = ranks.constFind(account.get());
        if (rank == ranks.cend())
            continue;
        lineRanks.append(*rank);
        lines.append(Line{std::move(lineItem), std::move(transaction), std::move(account), date});
    }
    if (uncategorized) {
        payeereport::sortByDate(withoutAccount);
        for (auto& line : withoutAccount) {
            if (shouldCancel && shouldCancel())
                break;
            const int sign = line.lineItem->accountAmount().sign();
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
        return lines;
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
    ORVCAccountingLineItemList lineItems;
    lineItems.reserve(m_cachedLines.size());
    for (const auto& line : std::as_const(m_cachedLines))
        lineItems.append(line.lineItem);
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
        // In date order: the period is one run of the cache.
        const auto from = !startDate ? m_cachedLines.cbegin()
                                     : std::find_if(m_cachedLines.cbegin(), m_cachedLines.cend(),
                                                    [&](const Line& line) { return line.date && !(*line.date < *startDate); });
        const auto to = !endDate
            ? m_cachedLines.cend()
            : std::find_if(from, m_cachedLines.cend(), [&](const Line& line) { return line.date && !(*line.date < *endDate); });
        const LineList kept(from, to);
        return transactionTitlesForLines(kept, matchType, m_reportingCurrency, self, m_transactionTitleLookupDictionary);
    }
    // Grouping all fetched line items in one call makes a payee met in several destination
    // accounts one group, created where it is first met.
    const qsizetype held = m_heldObjects.size();
    auto groups = transactionTitlesForLines(fetchLines(startDate, endDate, {}, LineOrder::ByAccount), matchType, m_reportingCurrency, self,
                                            m_transactionTitleLookupDictionary);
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
        if (lineItem)
            lines.append({lineItem, lineItem->transaction(), lineItem->account(), std::nullopt});
    return transactionTitlesForLines(lines, matchType, currency, payeeReport, lookup);
}

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLines(
    const LineList& lines, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency,
    const std::shared_ptr<ORVCAccountingPayeeReport>& payeeReport, ORVCAccountingPayeeGroupLookup& lookup)
{
    QList<ORVCAccountingPayeeReportTransactionTitleRef> created;
    QList<ORVCAccountingPayeeReportTransactionTitleRef> touched;
    QSet<const ORVCAccountingPayeeReportTransactionTitle*> touchedSet;
    QHash<const orv::ManagedObject*, bool> cashByType;
    QHash<QString, ORVCAccountingPayeeSpecifier> specifiersByTitle;
    QHash<const ORVCAccountingPayeeReportTransactionTitle*, QSet<const ORVCAccountingTransaction*>> transactionsByGroup;
    // The totals of the groups made here, added as their line items are met: the sum the
    // line-item totals make, in the same order, each line item's currency looked up once.
    QHash<const ORVCAccountingPayeeReportTransactionTitle*, std::optional<orv::Decimal>> runningTotals;
    // The accounts' and transactions' currencies with their roundings, each read once.
    QHash<const orv::ManagedObject*, payeereport::CurrencyRounding> accountCurrencies;
    QHash<const orv::ManagedObject*, std::shared_ptr<const orv::DecimalBehavior>> roundings;
    QList<orv::ManagedObjectRef> heldObjects;
    const auto handler = payeereport::exchangeRateHandler();
    const auto reportingRounding = orvcRoundingBehavior(currency);
    orv::Error failure;
    QSet<const orv::ManagedObject*> reportTags;
    if (payeeReport)
        for (const auto& tag : payeeReport->tags())
            reportTags.insert(tag.get());
    // What a line's transaction decides (its type, payee and group, and its currency), read once
    // for the lines of one transaction that follow each other, as its lines do in date order.
    struct TransactionFacts {
        const ORVCAccountingTransaction* transaction = nullptr;
        std::optional<bool> cash;
        bool excluded = false; // by the report's payees
        ORVCAccountingPayeeReportTransactionTitleRef group;
        std::optional<payeereport::CurrencyRounding> currency;
    } facts;
    for (const Line& line : lines) {
        const auto& lineItem = line.lineItem;
        if (!lineItem || lineItem->securityLineItem())
            continue;
        const auto& transaction = line.transaction;
        if (!transaction)
            continue;
        if (facts.transaction != transaction.get()) {
            facts = TransactionFacts();
            facts.transaction = transaction.get();
        }
        if (!facts.cash) {
            const auto type = transaction->transactionType();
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
            const auto tags = lineItem->tags();
            if (std::none_of(tags.begin(), tags.end(), [&](const auto& tag) { return reportTags.contains(tag.get()); }))
                continue;
        }
        if (facts.excluded)
            continue;
        ORVCAccountingPayeeReportTransactionTitleRef group = facts.group;
        if (group) {
            // A later line of the transaction just met: its group lists the transaction already.
            group->addLineItem(lineItem);
        } else {
            // Titles repeat: each one's key is made once per call.
            // (A missing title is kept apart from an empty one, which QHash would take for the same key.)
            const QString title = transaction->title();
            auto known = title.isNull() ? specifiersByTitle.end() : specifiersByTitle.find(title);
            if (known == specifiersByTitle.end() && !title.isNull())
                known = specifiersByTitle.insert(title, ORVCAccountingPayeeSpecifier::payeeSpecifierForTransactionTitle(title, matchType));
            const ORVCAccountingPayeeSpecifier specifier =
                title.isNull() ? ORVCAccountingPayeeSpecifier::payeeSpecifierForTransactionTitle(title, matchType) : *known;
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
                found.currency = transaction->currency();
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
        orv::Decimal amount = lineItem->transactionAmount().value_or(orv::Decimal());
        // Without a rate of its own the rate is one, and the product the amount itself.
        if (const std::optional<orv::Decimal> rate = lineItem->exchangeRate())
            amount = amount.multiplying(*rate, nullptr, &failure);
        amount = orvcRoundedByCurrency(amount, own.rounding.get());
        if (amount.isZero())
            continue;
        if (currency && own.currency != currency) {
            std::optional<orv::Decimal> factor = lineItem->accountAmountExchangeRateForCurrency(currency);
            if (!factor && handler)
                factor = handler(own.currency, currency, transaction->date());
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

QList<ORVCAccountingPayeeReportTransactionTitleRef> ORVCAccountingPayeeReport::transactionTitlesForLineItems(
    const ORVCAccountingLineItemList& lineItems, qint64 matchType, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    ORVCAccountingPayeeGroupLookup lookup;
    return transactionTitlesForLineItems(lineItems, matchType, currency, nullptr, lookup);
}
