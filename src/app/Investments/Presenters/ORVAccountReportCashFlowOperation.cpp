#include "Investments/Presenters/ORVAccountReportCashFlowOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountCashLines.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Asset reporting: the balance-sheet accounts a report values.
constexpr qint64 cashFlowAccountsType = 1;

// The account's line items of the period (every state, adjustments left out) in register order,
// with everything their account amounts read loaded in a few reads: the transactions (the rows
// hold them), their types and the security data. Read one by one as each amount followed its
// relationships, they cost a read per line item and relationship. The context holds its objects
// weakly, so the caller keeps the answer while it reads the amounts.
struct CashFlowLineItems {
    ORVCAccountingRegisterRows rows;
    QList<orv::ManagedObjectRef> amountRows;
};

CashFlowLineItems cashFlowLineItems(const ORVCAccountingAccountBase& account, const orv::Date& start, const orv::Date& end)
{
    CashFlowLineItems read;
    const auto objects = account.managedObjectContext();
    if (!objects)
        return read;
    ORVCAccountingRegisterQuery query;
    query.startDate = start;
    query.endDate = end;
    // Money put in or taken out counts whether or not it is cleared.
    query.excludingAdjustments = true;
    if (auto rows = orvcFetchRegisterRows(account, *objects, query))
        read.rows = std::move(*rows);
    if (read.rows.lineItems.isEmpty())
        return read;
    const QList<orv::ManagedObjectRef> owners(read.rows.lineItems.cbegin(), read.rows.lineItems.cend());
    read.amountRows =
        objects->prefetchRelationships(owners, {QStringLiteral("pTransaction.pTransactionType"), QStringLiteral("pSecurityLineItem")});
    return read;
}

struct CashFlowTotals {
    ORVReportAmount in;
    ORVReportAmount out;
};

// The period's money in and out of the account from its line items' stored values, without
// making them as objects: the same line items the register read finds (dated in the period,
// adjustments left out) and the same sums. Only where no amount converts: the account has a
// currency and the report's is none or the same; none otherwise, and when the store alone does
// not decide (unsaved changes), and the caller reads the objects.
std::optional<CashFlowTotals> cashFlowTotalsFromStoredValues(const ORVCAccountingAccountBase& account,
                                                             const std::shared_ptr<ORVCAccountingCurrency>& reportCurrency,
                                                             const orv::Date& start, const orv::Date& end)
{
    const auto accountCurrency = account.currency();
    if (!accountCurrency || (reportCurrency && reportCurrency != accountCurrency))
        return std::nullopt;
    const auto lines = orvcAccountCashLinesFromStoredValues(account);
    if (!lines)
        return std::nullopt;
    orv::Decimal in;
    orv::Decimal out;
    orv::Error failure;
    for (const ORVCAccountingAccountCashLine& line : *lines) {
        if (!line.date || line.adjustment || *line.date < start || !(*line.date < end))
            continue;
        if (line.accountAmount.sign() > 0)
            in = in.adding(line.accountAmount, nullptr, &failure);
        else if (line.accountAmount.sign() < 0)
            out = out.adding(line.accountAmount, nullptr, &failure);
    }
    CashFlowTotals totals;
    totals.in.amount = in;
    totals.out.amount = out;
    return totals;
}

// The period's money in and out of the account, read from its line items' objects.
CashFlowTotals cashFlowTotalsFromLineItems(const ORVCAccountingAccountBase& account,
                                           const std::shared_ptr<ORVCAccountingCurrency>& reportCurrency, const orv::Date& start,
                                           const orv::Date& end)
{
    const CashFlowLineItems read = cashFlowLineItems(account, start, end);
    const ORVCAccountingLineItemList& lineItems = read.rows.lineItems;
    return {ORVReportCurrencyConversion::totalForLineItems(lineItems, reportCurrency, ORVCAccountingSumIncreases),
            ORVReportCurrencyConversion::totalForLineItems(lineItems, reportCurrency, ORVCAccountingSumDecreases)};
}

} // namespace

ORVAccountReportCashFlowOperationConsumer::~ORVAccountReportCashFlowOperationConsumer() = default;

ORVAccountReportCashFlowOperation::ORVAccountReportCashFlowOperation(const ORVCAccountingReportAccountConfigurationRef& sourceAccounts,
                                                                     const ORVCAccountingReportDateRangeConfigurationRef& reportDateRange,
                                                                     qint64 periodIndex, QString currencyID,
                                                                     std::weak_ptr<ORVAccountReportCashFlowOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVAccountReportCashFlowOperation")),
      m_sourceAccounts(sourceAccounts ? sourceAccounts->copy() : nullptr),
      m_reportDateRange(reportDateRange ? reportDateRange->copy() : nullptr), m_periodIndex(periodIndex),
      m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

ORVAccountReportCashFlowOperation::Period
ORVAccountReportCashFlowOperation::reportPeriod(ORVCAccountingContext& context, const ORVCAccountingReportAccountList& accounts) const
{
    const orv::Calendar calendar = context.contextCalendar();
    const QList<orv::Date> dates =
        m_reportDateRange ? m_reportDateRange->reportDatesForStartIndex(m_periodIndex, 1, calendar) : QList<orv::Date>();
    if (!dates.isEmpty())
        return {dates.first(), dates.last()};
    // Whole years from the year of the earliest transaction (one row read per account).
    const orv::Date now = m_clock ? m_clock() : calendar.now();
    orv::Date earliest = now;
    for (const auto& account : accounts)
        if (const auto oldest = account ? oldestTransactionDate(*account) : std::nullopt)
            earliest = earliest.earlierDate(*oldest);
    return {orvfDateByRoundingDateDownToCalendarUnit(calendar, earliest, orv::CalendarUnitYear).value_or(earliest),
            orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitYear).value_or(now)};
}

QVariant ORVAccountReportCashFlowOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                  orv::Error*)
{
    if (!context)
        return {};
    const auto currency = m_currencyID.isEmpty() ? nullptr : context->currencyForId(m_currencyID);
    const ORVCAccountingReportAccountList accounts = m_sourceAccounts
        ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, cashFlowAccountsType)
        : ORVCAccountingReportAccountList();
    const Period period = reportPeriod(*context, accounts);
    for (const auto& account : accounts) {
        if (isCancelled())
            break;
        if (!account)
            continue;
        // The reports' currency rule: the balances at the stored rate, the line items at their own
        // rate or the stored one, never at 1; what cannot be converted is none and its pair named.
        const auto missingPairs = std::make_shared<QStringList>();
        const auto accountCurrency = account->currency();
        const std::optional<orv::Decimal> rate = !currency || !accountCurrency
            ? std::optional<orv::Decimal>(orv::Decimal(1))
            : ORVReportCurrencyConversion::exchangeRateHandler(missingPairs)(accountCurrency, currency, std::nullopt);
        const QList<orv::Decimal> balances = balanceByDates(*account, {period.start, period.end});
        const auto converted = [&rate](const orv::Decimal& balance) -> std::optional<orv::Decimal> {
            if (balance.isZero())
                return orv::Decimal();
            return rate ? std::optional<orv::Decimal>(balance.multiplying(*rate)) : std::nullopt;
        };
        const std::optional<orv::Decimal> openValue = converted(balances.value(0));
        const std::optional<orv::Decimal> closeValue = converted(balances.value(1));
        if (openValue && closeValue)
            missingPairs->clear();
        std::optional<CashFlowTotals> stored = cashFlowTotalsFromStoredValues(*account, currency, period.start, period.end);
        const CashFlowTotals totals =
            stored ? *std::move(stored) : cashFlowTotalsFromLineItems(*account, currency, period.start, period.end);
        const ORVReportAmount& outTotal = totals.out;
        const ORVReportAmount& inTotal = totals.in;
        QStringList pairs = *missingPairs + outTotal.missingCurrencyPairs + inTotal.missingCurrencyPairs;
        pairs.removeDuplicates();
        pairs.sort();
        if (const auto consumer = m_consumer.lock()) {
            if (!pairs.isEmpty())
                consumer->cashFlowOperationMissingExchangeRates(this, account->uniqueID(), pairs);
            consumer->cashFlowOperationProcessAccount(this, account->name(), account->uniqueID(), openValue, inTotal.amount,
                                                      outTotal.amount, closeValue);
        }
    }
    const bool finished = !isCancelled();
    if (const auto consumer = m_consumer.lock())
        consumer->cashFlowOperationDidFinishProcessing(this, finished);
    return finished ? QVariant(true) : QVariant();
}
