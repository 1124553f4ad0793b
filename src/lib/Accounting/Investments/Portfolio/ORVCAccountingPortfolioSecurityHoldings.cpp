// The holding values of a portfolio security item: its shares before a date's own events at
// the price of the day before, from the document's price lookup.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingSecurityPriceLookup.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/Calendar.h"

namespace {

std::shared_ptr<const orv::DecimalBehavior> securityHoldingsRounding(const ORVCAccountingPortfolioSecurityItem& item)
{
    return orvcRoundingBehavior(item.security() ? item.security()->currency() : nullptr);
}

// An item made without portfolio takes the document's stored rate itself.
orv::Decimal securityHoldingsAccountRate(const ORVCAccountingPortfolioSecurityItem& item)
{
    if (const auto portfolio = item.accountPortfolio())
        return portfolio->accountRateOfHolding(item);
    const auto from = item.security() ? item.security()->currency() : nullptr;
    const auto to = item.account() ? item.account()->currency() : nullptr;
    if (!from || !to || from == to)
        return orv::Decimal(1);
    return ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *to);
}

} // namespace

ORVFAmount ORVCAccountingPortfolioSecurityItem::holdingValueWithSecurityPrice(const ORVFAmount& price, orv::Date date) const
{
    if (!price)
        return std::nullopt;
    if (price->isZero())
        return orv::Decimal();
    const orv::Decimal shares = numberOfSharesOnDate(date, false);
    if (shares.isZero())
        return orv::Decimal();
    return shares.multiplying(*price * m_priceMultiplier, securityHoldingsRounding(*this).get());
}

QList<orv::Decimal> ORVCAccountingPortfolioSecurityItem::holdingValuesForDates(const QList<orv::Date>& dates) const
{
    QList<orv::Decimal> shares;
    shares.reserve(dates.size());
    bool anyShares = false;
    for (const orv::Date& date : dates) {
        shares.append(numberOfSharesOnDate(date, false));
        anyShares = anyShares || !shares.last().isZero();
    }
    if (!anyShares)
        return shares;
    const auto portfolio = accountPortfolio();
    const auto context = portfolio ? portfolio->accountingContext() : nullptr;
    QList<orv::Date> priceDates;
    priceDates.reserve(dates.size());
    std::optional<orv::Calendar> calendar;
    if (context)
        calendar = context->contextCalendar();
    for (const orv::Date& date : dates) {
        const auto dayBefore = calendar ? calendar->dateByAddingUnit(orv::CalendarUnitDay, -1, date) : std::nullopt;
        priceDates.append(dayBefore.value_or(date));
    }
    std::optional<QList<ORVFAmount>> prices;
    if (context)
        prices = orvcPricesForSecurityID(*context, m_securityID, priceDates);
    if (!prices)
        prices = QList<ORVFAmount>(dates.size());
    QList<orv::Decimal> values;
    values.reserve(prices->size());
    const auto rounding = securityHoldingsRounding(*this);
    const auto* behavior = rounding.get();
    for (qsizetype i = 0; i < prices->size(); ++i) {
        const ORVFAmount& price = prices->at(i);
        if (!price || i >= shares.size())
            values.append(orv::Decimal());
        else
            values.append(shares[i].multiplying(*price * m_priceMultiplier, behavior));
    }
    return values;
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::holdingValueForDate(orv::Date date) const
{
    const auto values = holdingValuesForDates({date});
    return values.isEmpty() ? orv::Decimal() : values.last();
}

orv::Decimal ORVCAccountingPortfolioSecurityItem::accountValueOfHoldingValue(const orv::Decimal& value) const
{
    const auto from = m_security ? m_security->currency() : nullptr;
    const auto to = m_account ? m_account->currency() : nullptr;
    if (!from || !to || from == to || value.isZero())
        return value;
    return value.multiplying(securityHoldingsAccountRate(*this), orvcRoundingBehavior(to).get());
}

ORVFAmount ORVCAccountingPortfolioSecurityItem::accountPriceOfSecurityPrice(const ORVFAmount& price) const
{
    if (!price)
        return price;
    return price->multiplying(securityHoldingsAccountRate(*this));
}
