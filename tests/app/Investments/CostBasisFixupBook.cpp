/*
 * Fills a test book with the accounts, securities, share adjustments and cash entries that the
 * cost-basis tests start from. The constructor makes the accounts and securities first, because
 * the bookings that follow refer to them. Bookings of securities go through trade and flagged
 * deposits through cashAdjustment; both hand back a line item's id instead of the object, so a
 * test can later ask whether that line item still exists. Both also save, as the constructor does
 * at its end, so that a test begins without pending changes and can tell what a failed write left
 * behind.
 */
#include "app/Investments/CostBasisFixupBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace costbasistest {

CostBasisFixupBook::CostBasisFixupBook()
{
    auto& b = book;
    b.perform([&] {
        // Set before anything is booked, so that the context's calendar works in the same zone as
        // the noon UTC dates.
        b.context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        brokerage = investmentAccount("Brokerage");
        plain = investmentAccount("Plain");
        acme = security("Acme", "ACME", b.usd);
        bolt = security("Bolt", "BOLT", b.usd);
        cobalt = security("Cobalt", "COBALT", b.usd);
        euro = security("Euro Fund", "EURO", b.eur);
        brokerageID = brokerage->uniqueID();
        plainID = plain->uniqueID();
        acmeID = acme->uniqueID();
        boltID = bolt->uniqueID();
        cobaltID = cobalt->uniqueID();
        euroID = euro->uniqueID();
    });
    b.book(brokerage, {nullptr}, {"5000"}, noon(2017, 12, 1), QStringLiteral("Deposit"), b.deposit);
    acmeAdjustmentID = trade(brokerage, acme, ORVCAccountingBaseTypeMoveSharesIn, noon(2022, 1, 1), "100", nullptr, true);
    // Shares out are passed with their minus sign, since trade does not derive the sign from the
    // base type. Here -60 and 60 add up to 0, which gives a security that has adjustments but
    // nothing to fix.
    boltOutID = trade(brokerage, bolt, ORVCAccountingBaseTypeMoveSharesOut, noon(2022, 1, 2), "-60", nullptr, true);
    boltInID = trade(brokerage, bolt, ORVCAccountingBaseTypeMoveSharesIn, noon(2022, 1, 3), "60", nullptr, true);
    cobaltAdjustmentID = trade(brokerage, cobalt, ORVCAccountingBaseTypeMoveSharesIn, noon(2022, 1, 4), "50", nullptr, true);
    // A real sale, not flagged as an adjustment: 50 - 20 leaves 30 held while the adjustment still
    // stands at 50, so the two figures of a fix-up differ.
    trade(brokerage, cobalt, ORVCAccountingBaseTypeSell, noon(2022, 2, 1), "-20", "30", false);
    cashAdjustment(plain, "100", noon(2022, 3, 1));
    EXPECT_TRUE(b.save());
}

CostBasisFixupBook::~CostBasisFixupBook()
{
    // The references go before the book that their objects come from. Declaring book first already
    // gives that order; the resets keep it if the members are ever rearranged.
    brokerage.reset();
    plain.reset();
    acme.reset();
    bolt.reset();
    cobalt.reset();
    euro.reset();
}

ORVCAccountingAccountBaseRef CostBasisFixupBook::investmentAccount(const char* name)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QString::fromUtf8(name), false,
                                                                   book.usd, QString(), book.moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingSecurityRef CostBasisFixupBook::security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency, false,
                                                          QString(), book.moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

QString CostBasisFixupBook::cashAdjustment(const ORVCAccountingAccountBaseRef& account, const char* amount, const orv::Date& date)
{
    const auto lineItem = book.book(account, {nullptr}, {amount}, date, QStringLiteral("Balance adjust"), book.deposit);
    QString id;
    book.perform([&] {
        // ASSERT_TRUE returns from the lambda only: on failure the test is marked failed, the save
        // below still runs and an empty id is returned.
        ASSERT_TRUE(lineItem && lineItem->transaction());
        EXPECT_TRUE(lineItem->transaction()->setAdjustment(true));
        id = lineItem->uniqueID();
    });
    EXPECT_TRUE(book.save());
    return id;
}

QString CostBasisFixupBook::trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                                  const orv::Date& date, const char* shares, const char* price, bool adjustment)
{
    QString lineItemID;
    book.perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        ASSERT_TRUE(transaction);
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(account->currency(), &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*book.context, baseType), &error));
        EXPECT_TRUE(transaction->setAdjustment(adjustment, &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(account);
        lineItem->findSecurityLineItemCreate(true);
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        data->setSecurity(security);
        const auto amount = [](const char* text) -> ORVFAmount { return text ? ORVFAmount(reporttest::dec(text)) : std::nullopt; };
        // A null text becomes an absent amount, not zero. The share adjustments pass no price,
        // which is how they come to lack a cost basis.
        data->setShares(amount(shares), amount(price), ORVFAmount(security->perSharePriceMultipler()), std::nullopt, std::nullopt);
        EXPECT_TRUE(transaction->endEditing());
        // Comes after endEditing, so that the security line item is updated from the finished
        // transaction.
        data->updateFromTransaction();
        lineItemID = lineItem->uniqueID();
    });
    EXPECT_TRUE(book.save());
    return lineItemID;
}

} // namespace costbasistest
