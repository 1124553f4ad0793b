/*
 * Builds the history of one account through a shared base and three report hooks: the base reads
 * the account, its secured loans and their balances, and each subclass forwards the results to its
 * own consumer. Loan balances pass through one conversion helper into the account's currency and
 * then through one summing step, so a single balance that can't be converted leaves that total
 * without a figure. The run goes from setup to months to current values to the finish report. An
 * account that is missing or deleted goes straight to the finish report.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountAssetOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanCollateral.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "Reports/Public/ORVReportCalendar.h"

namespace {

// A secured loan as the history reads it: the account, and whether its balances can be expressed
// in the asset's currency.
struct AssetHistoryLiability {
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    // Empty when the loan has no currency.
    QString currencyID;
    // Settled once when the loans are collected, so the months and the current values follow the
    // same decision.
    bool convertible = false;
};

// The loan's balance in the asset's currency; none when it has no rate into it (nothing owed is
// nothing in any currency).
std::optional<orv::Decimal> assetHistoryConverted(const AssetHistoryLiability& liability, const orv::Decimal& balance,
                                                  const ORVCAccountingCurrencyInfo* destination,
                                                  ORVCAccountingExchangeRateContextExtension* exchange)
{
    // A paid-off loan without a rate must not blank the total: balances of 0 (no rate) and 500
    // (convertible) still add up to 500, while 20 (no rate) and 500 give no total at all.
    if (!liability.convertible)
        return balance.isZero() ? std::optional<orv::Decimal>(orv::Decimal()) : std::nullopt;
    // Reached without a destination when the asset has no currency; the balance then counts at
    // face value.
    if (!exchange || !destination)
        return balance;
    // Loans already in the asset's own currency take this path too.
    return exchange->amountByExchangingAmount(balance, liability.currencyID, destination);
}

} // namespace

QVariantMap ORVPrimaryAccountRealEstateLiability::dictionary() const
{
    QVariantMap entry{{QStringLiteral("name"), name}, {QStringLiteral("id"), id}};
    // The amount stays an orv::Decimal inside the variant, so a reader unwraps it with that type
    // and checks for the key first.
    if (balance)
        entry.insert(QStringLiteral("balance"), QVariant::fromValue(*balance));
    return entry;
}

ORVPrimaryAccountAssetOperationConsumer::~ORVPrimaryAccountAssetOperationConsumer() = default;
ORVPrimaryAccountRealEstateOperationConsumer::~ORVPrimaryAccountRealEstateOperationConsumer() = default;

ORVPrimaryAccountValueHistoryOperation::ORVPrimaryAccountValueHistoryOperation(const QString& name, QString accountID)
    : ORVCAccountingOperation(name), m_accountID(std::move(accountID))
{
}

// Does all reading in one pass and hands the results out through the hooks. The error argument is
// never filled: a missing account shows only as a finish report that no final report preceded.
QVariant
ORVPrimaryAccountValueHistoryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                              orv::Error*)
{
    const auto account = context ? context->primaryAccountForId(m_accountID) : nullptr;
    if (!account || account->isDeleted()) {
        // Nothing to value: only the end.
        reportFinish(!isCancelled());
        return QVariant(!isCancelled());
    }
    const orv::Calendar calendar = context->contextCalendar();
    // Read once, so the month boundaries and the valuation of the current debt share one instant
    // even when the run crosses midnight.
    const orv::Date current = now();

    // The month boundaries: the first of the month two years back up to the end of this month.
    const QList<orv::Date> boundaries = monthBoundariesOfTwoYearsTo(calendar, current, [this] { return isCancelled(); });

    // The secured loans in their collateral order.
    const auto assetCurrency = account->currency();
    // Kept in a local for the whole run, because the conversion helper receives only the raw
    // pointer.
    const auto destination = assetCurrency ? assetCurrency->currencyInfo() : nullptr;
    const orv::DecimalBehavior* rounding = assetCurrency ? assetCurrency->behavior().get() : nullptr;
    const auto exchange = orvcExchangeRateContextExtension(*context);
    QList<AssetHistoryLiability> liabilities;
    if (const auto loans = loanContextExtension(*context)) {
        for (const auto& collateral : loans->findLoanCollateralsForAssetAccountID(account->uniqueId())) {
            const auto loan = collateral ? context->primaryAccountForId(collateral->liabilityAccountID()) : nullptr;
            if (!loan || loan->isDeleted())
                continue;
            AssetHistoryLiability liability;
            liability.account = loan;
            const auto loanCurrency = loan->currency();
            liability.currencyID = loanCurrency ? loanCurrency->uniqueId() : QString();
            // The same currency (or none on either side) adds as it is; another one needs a stored rate.
            liability.convertible = !assetCurrency || !loanCurrency || liability.currencyID == assetCurrency->uniqueId()
                || (exchange && exchange->exchangeRateForSourceCurrency(liability.currencyID, assetCurrency->uniqueId()));
            // The position in this list ties the rest together: loanValues and each month's
            // converted balances use the same index, so a skipped collateral must leave no gap
            // here.
            liabilities.append(liability);
        }
    }
    // Adds the converted balances, rounding at each addition. No loans at all gives 0, not none;
    // 1000 and 250 give 1250; 1000 and a missing amount give none, because a partial sum would
    // understate the debt.
    const auto total = [&](const QList<std::optional<orv::Decimal>>& converted) -> std::optional<orv::Decimal> {
        orv::Decimal sum;
        for (const auto& amount : converted) {
            if (!amount)
                return std::nullopt;
            sum = sum.adding(*amount, rounding);
        }
        return sum;
    };

    // The months: one read of the account's balances, one of each loan's.
    const QList<orv::Date> ends = boundaries.mid(1);
    // The first boundary only opens the first month, so the ends leave it out: 25 boundaries make
    // 24 ends, and ends[0] is boundaries[1].
    const QList<orv::Decimal> assetValues = balanceByDates(*account, ends);
    // Outer index the loan, inner index the month, both counted from 0.
    QList<QList<orv::Decimal>> loanValues;
    for (const auto& liability : std::as_const(liabilities))
        loanValues.append(balanceByDates(*liability.account, ends));
    // Counts from 1 because a month needs two boundaries. Period 3 runs from boundaries[2] to
    // boundaries[3] and takes its balances at index 2. With fewer than two boundaries no month is
    // reported.
    for (qsizetype period = 1; period < boundaries.size(); ++period) {
        QList<std::optional<orv::Decimal>> converted;
        for (qsizetype index = 0; index < liabilities.size(); ++index)
            converted.append(
                assetHistoryConverted(liabilities.at(index), loanValues.at(index).value(period - 1), destination.get(), exchange.get()));
        // Checked before the report so that a cancelled run sends no further month, and again
        // after it because the cancellation may arrive while the consumer handles the call.
        if (isCancelled())
            break;
        // value() yields a default decimal instead of failing should a balance list be shorter
        // than the list of months.
        reportPeriod(assetValues.value(period - 1), total(converted), boundaries.at(period - 1), boundaries.at(period));
        if (isCancelled())
            break;
    }

    // The current values, also after a cancellation.
    const orv::Decimal assetValue = balanceByDate(*account, orv::Date::distantFuture());
    // The newest transaction of the asset account itself, not of its loans; none when it has no
    // transactions.
    const std::optional<orv::Date> balanceDate = newestTransactionDate(*account);
    // With now at 10 June, a newest transaction of 20 June values the loans at 20 June and one of
    // 3 May values them at 10 June. Without transactions the loans are read without a date limit,
    // as the asset is.
    const orv::Date valuedAt = balanceDate ? balanceDate->laterDate(current) : orv::Date::distantFuture();
    QList<ORVPrimaryAccountRealEstateLiability> entries;
    QList<std::optional<orv::Decimal>> converted;
    for (const auto& liability : std::as_const(liabilities)) {
        const auto balance =
            assetHistoryConverted(liability, balanceByDate(*liability.account, valuedAt), destination.get(), exchange.get());
        // A loan without a rate keeps its entry, only without a balance, so the list stays
        // complete even when the total has no figure.
        entries.append({liability.account->name(), liability.account->uniqueId(), balance});
        converted.append(balance);
    }
    reportFinal(assetValue, entries, total(converted), balanceDate);
    // Read once after the final report, so the finish report and the return value agree, and a
    // cancellation during that report still counts.
    const bool finished = !isCancelled();
    reportFinish(finished);
    return QVariant(finished);
}

// ---- The asset page's operation ----

ORVPrimaryAccountAssetOperation::ORVPrimaryAccountAssetOperation(QString accountID,
                                                                 std::weak_ptr<ORVPrimaryAccountAssetOperationConsumer> consumer)
    : ORVPrimaryAccountValueHistoryOperation(QStringLiteral("ORVPrimaryAccountAssetOperation"), std::move(accountID)),
      m_consumer(std::move(consumer))
{
}

// Locking keeps the consumer alive for the length of the call. Once it is gone, the run carries on
// and its reports go nowhere.
void ORVPrimaryAccountAssetOperation::reportPeriod(const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue,
                                                   const orv::Date& from, const orv::Date& to)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationProcessAssetValue(this, assetValue, liabilityValue, from, to);
}

// The single loans are dropped here: this page's consumer takes only their sum.
void ORVPrimaryAccountAssetOperation::reportFinal(const orv::Decimal& assetValue, const QList<ORVPrimaryAccountRealEstateLiability>&,
                                                  const std::optional<orv::Decimal>& liabilityValue,
                                                  const std::optional<orv::Date>& balanceDate)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationProcessFinalAssetValue(this, assetValue, liabilityValue, balanceDate);
}

void ORVPrimaryAccountAssetOperation::reportFinish(bool finished)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationDidFinish(this, finished);
}

// ---- The real-estate page's operation ----

ORVPrimaryAccountRealEstateOperation::ORVPrimaryAccountRealEstateOperation(
    QString accountID, std::weak_ptr<ORVPrimaryAccountRealEstateOperationConsumer> consumer)
    : ORVPrimaryAccountValueHistoryOperation(QStringLiteral("ORVPrimaryAccountRealEstateOperation"), std::move(accountID)),
      m_consumer(std::move(consumer))
{
}

void ORVPrimaryAccountRealEstateOperation::reportPeriod(const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue,
                                                        const orv::Date& from, const orv::Date& to)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationProcessAssetValue(this, assetValue, liabilityValue, from, to);
}

// Passes on the single loans as well as their sum; the sum can be missing while some entries have
// balances.
void ORVPrimaryAccountRealEstateOperation::reportFinal(const orv::Decimal& assetValue,
                                                       const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                       const std::optional<orv::Decimal>& liabilityValue,
                                                       const std::optional<orv::Date>& balanceDate)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationProcessFinalAssetValue(this, assetValue, liabilities, liabilityValue, balanceDate);
}

void ORVPrimaryAccountRealEstateOperation::reportFinish(bool finished)
{
    if (const auto consumer = m_consumer.lock())
        consumer->realEstateOperationDidFinish(this, finished);
}
