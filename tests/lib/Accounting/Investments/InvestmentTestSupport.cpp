/*
 * Sets up a small investment book and enters trades into it the way an editing session on a
 * transaction would. The constructor makes the euro currency and the accounts, security adds
 * something to trade, and book turns a Booking into a transaction with a line item and its
 * security data. The constructor and destructor do their model work inside perform.
 */
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"

namespace investmenttest {

// Day boundaries of the tests are UTC days.
Portfolio::Portfolio()
    : Book({std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>()})
{
    // usd is inherited and must exist by now, since both asset accounts are made in it; the income
    // category is given no currency.
    perform([&] {
        eur = currency("EUR", "Euro", "€");
        brokerage = accountIn(ORVCAccountClassInvestment, "Brokerage", usd);
        checking = accountIn(ORVCAccountClassChecking, "Checking", usd);
        dividends = accountIn(ORVCAccountClassIncomeCategory, "Dividends", nullptr);
    });
}

Portfolio::~Portfolio()
{
    // Left to themselves, the members would be released after this body, outside perform.
    perform([&] {
        eur = nullptr;
        brokerage = checking = dividends = nullptr;
    });
}

ORVCAccountingSecurityRef Portfolio::security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency, false,
                                                          QString(), moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingSecurityLineItemRef Portfolio::dataOf(const ORVCAccountingLineItemRef& lineItem)
{
    return lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
}

ORVCAccountingLineItemRef Portfolio::book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security,
                                          const Booking& booking)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    // EXPECT_TRUE records a failure but does not stop, so the null case is left by hand.
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(usd, &error)) << error.debugDescription().toStdString();
    // Day 1 is 129600 seconds after the reference date: midday, well away from either day
    // boundary.
    EXPECT_TRUE(transaction->setDate(noon(booking.day), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, booking.baseType), &error))
        << error.debugDescription().toStdString();
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    // A failed create is turned into a null line item, for which dataOf answers null.
    const auto data = dataOf(lineItem->findSecurityLineItemCreate(true) ? lineItem : nullptr);
    EXPECT_TRUE(data);
    if (!data)
        return lineItem;
    data->setSecurity(security);
    if (booking.distribution)
        data->setDistributionType(booking.distribution);
    if (booking.income)
        data->setIncome(amount(booking.income));
    // Fields left null become empty amounts: shares "10" without a price passes 10 and no price.
    if (booking.shares || booking.price)
        data->setShares(amount(booking.shares), amount(booking.price), std::nullopt, amount(booking.commission), std::nullopt);
    EXPECT_TRUE(transaction->endEditing());
    data->updateFromTransaction();
    return lineItem;
}

} // namespace investmenttest
