// An investment account's row shows its cash balance plus the value of its holdings.
#include "SourceList/Presenters/ORVSourceListModelObjects.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Takes a day of January 2026, so it must be 1 to 31; QDate turns anything else into an invalid
// date. Noon UTC leaves twelve hours on either side before the calendar day changes, which keeps
// the order of the days used below clear.
orv::Date sourceListInvestmentDay(int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, day), QTime(12, 0), Qt::UTC));
}

// Amounts are parsed from text, so no binary floating-point literal takes part and the sums below
// can be compared for exact equality.
orv::Decimal sourceListInvestmentDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// The holding is worth 10 shares × 7 = 70, and the account must show that on top of its cash. The
// cash figure is read from the register instead of being written here, so the test does not depend
// on how the purchase is booked against the 500.
TEST(SourceListInvestmentValueTests, AnInvestmentAccountsValueIsItsBalancePlusItsHoldings)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    const auto context = document.accountingContext();
    // A failing ASSERT inside this lambda returns from the lambda and not from the test, so the
    // close at the end still runs. The lambda's shared pointers to accounts and securities are
    // gone by then too.
    context->performBlockAndWait([&] {
        const auto moc = context->managedObjectContext();
        // One currency serves the account, the security, the transaction and the requested value,
        // so no exchange rate enters the expected sum.
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        // The cast gives null both when nothing was inserted and when the new object is of another
        // class; the assertion below catches either.
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"), false, usd, QString(), moc, &error));
        ASSERT_TRUE(account) << error.localizedDescription().toStdString();
        ASSERT_TRUE(insertNewTransactionOfType(*account, nullptr, sourceListInvestmentDay(2), sourceListInvestmentDecimal("500"), &error));
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), usd,
                                                                        false, QString(), moc, &error);
        ASSERT_TRUE(security);

        // Ten shares bought at 5, as the transaction editor books them.
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        ASSERT_TRUE(transaction);
        transaction->beginEditing();
        ASSERT_TRUE(transaction->setCurrency(usd, &error));
        ASSERT_TRUE(transaction->setDate(sourceListInvestmentDay(3), &error));
        ASSERT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, ORVCAccountingBaseTypeBuy), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
        ASSERT_TRUE(data);
        data->setSecurity(security);
        // The cost, 10 × 5 = 50, differs from the 70 expected later, so a value worked out from
        // the purchase price would fail.
        data->setShares(sourceListInvestmentDecimal("10"), sourceListInvestmentDecimal("5"), std::nullopt, sourceListInvestmentDecimal("0"),
                        std::nullopt);
        ASSERT_TRUE(transaction->endEditing());
        data->updateFromTransaction();
        // Closing at 7 a few days later.
        const auto prices = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
        ASSERT_TRUE(prices);
        const auto history = prices->findSecurityPriceItemForId(security->uniqueID(), true);
        ASSERT_TRUE(history);
        // The 7 is the one price supplied; the other price arguments pass the unchanged marker.
        // Day 5 falls after the purchase on day 3.
        history->setSecurityPrice(2, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceValue(std::optional<orv::Decimal>(sourceListInvestmentDecimal("7"))),
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, sourceListInvestmentDay(5));

        const auto info = usd->currencyInfo();
        const auto value = ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(account, *info, *context);
        ASSERT_TRUE(value);
        // The distant future as cut-off takes in the deposit of day 2 and the purchase of day 3,
        // whatever today's date is.
        const orv::Decimal balance = balanceByDate(*account, orv::Date::distantFuture());
        EXPECT_EQ(*value, balance + sourceListInvestmentDecimal("70"))
            << value->toString().toStdString() << " against a balance of " << balance.toString().toStdString();
        EXPECT_FALSE(ORVSourceListModelObjects::collapsedValueOfSourceListNodeInCurrency(account, *info, *context))
            << "no loans, no collapsed value";
        // The same when the balance is read ahead with the other accounts' (as the value update does).
        ORVSourceListModelObjects::ValueCache cache;
        // The cache is keyed by the raw account pointer, so an entry can be looked up for as long
        // as the account object lives; the shared pointer held here ensures that.
        ORVSourceListModelObjects::prepareValueCache(cache, {account}, *context);
        ASSERT_TRUE(cache.accounts.contains(account.get()));
        EXPECT_EQ(cache.accounts.value(account.get()).balance, balance);
        // Passing the cache may change where the balance comes from but not the result, so the
        // answer has to equal the one computed without it.
        EXPECT_EQ(ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(account, *info, *context, &cache), value);
    });
    document.close();
}

} // namespace
