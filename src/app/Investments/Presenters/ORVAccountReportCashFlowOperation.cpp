#include "Investments/Presenters/ORVAccountReportCashFlowOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Asset reporting: the balance-sheet accounts a report values.
constexpr qint64 cashFlowAccountsType = 1;
// Line items not yet cleared.
constexpr qint64 cashFlowLineItemState = 0;

// The stored rate between two currencies; none or zero counts as 1.
orv::Decimal cashFlowRate(ORVCAccountingContext& context, const QString& fromID, const QString& toID)
{
    if (fromID.isEmpty() || toID.isEmpty() || fromID == toID)
        return orv::Decimal(1);
    const auto rates = orvcExchangeRateContextExtension(context);
    const orv::Decimal rate = rates ? rates->effectiveRateForSourceCurrency(fromID, toID) : orv::Decimal();
    return rate.isZero() ? orv::Decimal(1) : rate;
}

// The account's line items of the period (state 0, adjustments left out) in register order,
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
    query.reconciledState = cashFlowLineItemState;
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
    // Line items in other currencies take the stored rate of their currency, as the balances do
    // (none or zero: 1; the date is not used).
    ORVCAccountingContext* reading = context.get();
    const ORVCAccountingExchangeRateHandler rateHandler = [reading](const std::shared_ptr<ORVCAccountingCurrency>& from,
                                                                    const std::shared_ptr<ORVCAccountingCurrency>& to,
                                                                    const std::optional<orv::Date>&) -> std::optional<orv::Decimal> {
        if (!from || !to)
            return std::nullopt;
        return cashFlowRate(*reading, from->uniqueId(), to->uniqueId());
    };
    for (const auto& account : accounts) {
        if (isCancelled())
            break;
        if (!account)
            continue;
        const auto accountCurrency = account->currency();
        const orv::Decimal rate = cashFlowRate(*context, accountCurrency ? accountCurrency->uniqueId() : QString(), m_currencyID);
        const QList<orv::Decimal> balances = balanceByDates(*account, {period.start, period.end});
        const orv::Decimal openValue = balances.value(0).multiplying(rate);
        const orv::Decimal closeValue = balances.value(1).multiplying(rate);
        const CashFlowLineItems read = cashFlowLineItems(*account, period.start, period.end);
        const ORVCAccountingLineItemList& lineItems = read.rows.lineItems;
        const auto outTotal = totalForLineItems(lineItems, currency, ORVCAccountingSumDecreases, rateHandler);
        const auto inTotal = totalForLineItems(lineItems, currency, ORVCAccountingSumIncreases, rateHandler);
        if (const auto consumer = m_consumer.lock())
            consumer->cashFlowOperationProcessAccount(this, account->name(), account->uniqueID(), openValue, inTotal, outTotal, closeValue);
    }
    const bool finished = !isCancelled();
    if (const auto consumer = m_consumer.lock())
        consumer->cashFlowOperationDidFinishProcessing(this, finished);
    return finished ? QVariant(true) : QVariant();
}
